/*
 * Converts between UTF-8 and UTF-16 one character at a time. Malformed UTF-8 becomes U+FFFD, while
 * an unpaired surrogate passes both ways, as three bytes on the UTF-8 side.
 */
#include "system/text_conversion.h"

#include <cstddef>

namespace ce {

std::u16string utf16FromUtf8(std::string_view text) {
    constexpr char16_t replacement = 0xFFFD;
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        // 0 marks a byte that cannot start a character: a continuation byte, C0 or C1, which could
        // only start overlong forms, or F5 and up, beyond U+10FFFF.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        // The shift leaves the lead's payload bits: E2 gives 2, and with 82 and AC after it c
        // becomes 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            c = c << 6 | (byte(i + k) & 0x3F);
        }
        // Refuses overlong forms, such as E0 80 80 for 0, and values beyond Unicode.
        valid =
            valid && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF));
        if (!valid) {
            result += replacement;
            // Only one byte is skipped, so a valid character right after a broken lead is still
            // read.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(c);
        }
        i += length;
    }
    return result;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string result;
    // A unit needs at most three bytes, and a surrogate pair four for its two units.
    result.reserve(text.size() * 3);
    const auto put = [&](char32_t c) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | c >> 6);
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | c >> 12);
            result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | c >> 18);
            result += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            put(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            put(unit);
        }
    }
    return result;
}

}  // namespace ce
