/*
 * Tests whether bytes can be Windows-1255 and turns such bytes into characters, both by one table
 * for the bytes from 80 up, where 0 marks a byte with no character.
 */
#include "check/hebrew_ansi.h"

namespace ce {

void HebrewAnsiGuess::add(std::span<const unsigned char> bytes) {
    for (const unsigned char byte : bytes) {
        if (byte == 0 || (byte >= 0x80 && windows1255High[byte - 0x80] == 0)) {
            // high_ and letters_ stay partial from here on.
            possible_ = false;
            return;
        }
        high_ += byte >= 0x80;
        letters_ += byte >= 0xE0 && byte <= 0xFA;
    }
}

void appendHebrewAnsi(std::span<const unsigned char> bytes, std::u32string& text) {
    text.reserve(text.size() + bytes.size());
    for (const unsigned char byte : bytes) {
        const char16_t high = byte >= 0x80 ? windows1255High[byte - 0x80] : 0;
        text += byte < 0x80 ? char32_t{byte} : high == 0 ? char32_t{0xFFFD} : char32_t{high};
    }
}

}  // namespace ce
