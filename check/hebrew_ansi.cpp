#include "check/hebrew_ansi.h"

#include <cstdint>

namespace ce {

std::optional<std::u32string> decodeHebrewAnsi(std::span<const unsigned char> bytes) {
    std::uint64_t high = 0;
    std::uint64_t letters = 0;
    std::u32string text;
    text.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            if (byte == 0) {
                return std::nullopt;
            }
            text += byte;
            continue;
        }
        const char16_t c = windows1255High[byte - 0x80];
        if (c == 0) {
            return std::nullopt;
        }
        ++high;
        letters += byte >= 0xE0 && byte <= 0xFA;
        text += c;
    }
    if (2 * letters <= high) {
        return std::nullopt;
    }
    return text;
}

}  // namespace ce
