// Text for the wide Windows calls, which take and give UTF-16 in wchar_t; for the Windows
// sources only, where wchar_t is 16 bits.
#pragma once

#include <string>
#include <string_view>

#include "system/text_conversion.h"

namespace ce {

inline std::wstring wide(std::string_view utf8) {
    const std::u16string text = utf16FromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

inline std::string utf8(std::wstring_view text) {
    return utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

}  // namespace ce
