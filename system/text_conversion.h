// Paths and messages between UTF-8, the form they take inside the tools on Windows, and
// UTF-16, the form Windows gives and takes them in.
#pragma once

#include <string>
#include <string_view>

namespace ce {

// text as UTF-16. A surrogate written as three bytes, as utf8FromUtf16 writes a lone one,
// comes back as that surrogate; any other byte that is no UTF-8 becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

// text as UTF-8; a lone surrogate, which Windows allows in file names, is kept in three
// bytes, so that the name survives the way back.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace ce
