// Building input files for tests from readable text.
#pragma once

#include <string>
#include <string_view>

namespace ce::test {

// The 16-bit units of text, high byte first, without a byte-order mark.
inline std::string bigEndian(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

// A complete input file: the mark FE FF, then text.
inline std::string ucs2File(std::u16string_view text) {
    return "\xFE\xFF" + bigEndian(text);
}

}  // namespace ce::test
