// Building input files for tests from readable text.
#pragma once

#include <optional>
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

// The characters of an input file: nothing unless it has the mark FE FF and an even length.
inline std::optional<std::u16string> textOf(std::string_view file) {
    if (file.size() < 2 || file[0] != '\xFE' || file[1] != '\xFF' || file.size() % 2) {
        return std::nullopt;
    }
    std::u16string text;
    for (std::size_t i = 2; i < file.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(file[i]) << 8 |
                                      static_cast<unsigned char>(file[i + 1]));
    }
    return text;
}

}  // namespace ce::test
