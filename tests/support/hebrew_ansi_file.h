// Lists as Notepad's "ANSI" and Excel's "CSV" save them on a Hebrew Windows, for the tests.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "reading/hebrew_ansi.h"

namespace ce::test {

// text in the one-byte code page whose bytes 80 to FF are high; every character must be in it.
template <typename Char>
std::string inCodePage(const std::array<char16_t, 128>& high, std::basic_string_view<Char> text) {
    std::string bytes;
    for (const Char c : text) {
        const auto at = std::find(high.begin(), high.end(), c);
        bytes += c < 0x80 ? static_cast<char>(c) : static_cast<char>(0x80 + (at - high.begin()));
    }
    return bytes;
}

// text in Windows-1255.
template <typename Char>
std::string windows1255(std::basic_string_view<Char> text) {
    return inCodePage(windows1255High, text);
}

// text in code page 862, as DOS programs export it.
inline std::string codePage862(std::u16string_view text) {
    return inCodePage(codePage862High, text);
}

}  // namespace ce::test
