// UCS-2 big-endian text, the encoder's input format, for the tests, the benchmarks and the
// tools that make input files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ce::test {

// Appends c as a 16-bit unit, high byte first.
inline void appendUnit(std::string& bytes, char16_t c) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
}

// The 16-bit units of text, high byte first, without a byte-order mark.
inline std::string bigEndian(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        appendUnit(bytes, c);
    }
    return bytes;
}

// The 16-bit units of text, low byte first, without a byte-order mark.
inline std::string littleEndian(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The byte-order mark that begins every input file.
inline const std::string byteOrderMark = "\xFE\xFF";

// A complete input file: the mark FE FF, then text.
inline std::string ucs2File(std::u16string_view text) {
    return byteOrderMark + bigEndian(text);
}

// The characters of an input file: nothing unless it has the mark FE FF and an even length.
inline std::optional<std::u16string> textOf(std::string_view file) {
    if (!file.starts_with(byteOrderMark) || file.size() % 2) {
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
