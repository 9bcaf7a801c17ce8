/*
 * Turns the bytes of a list into characters, and characters back into bytes or 16-bit units. A
 * mark at the start settles the encoding; without one, UTF-8 is tried before Hebrew ANSI, and a
 * list that fits neither keeps an empty encoding. In between, text is held as 32-bit characters,
 * so surrogate pairs are joined on the way in and split again on the way out.
 */
#include "check/list_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "check/hebrew_ansi.h"
#include "system/text_conversion.h"

namespace ce {

namespace {

constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The 16-bit units after the mark, joined into characters; bigEndian says which byte comes
// first.
ListText decodeUtf16(std::span<const unsigned char> bytes, bool bigEndian) {
    ListText list;
    list.encoding = bigEndian ? Encoding::ucs2BigEndian : Encoding::utf16LittleEndian;
    // An odd last byte is dropped by the division below and only reported here.
    list.oddByte = bytes.size() % 2 != 0;
    const std::size_t units = bytes.size() / 2;
    list.text.reserve(units);
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const unsigned char first = bytes[2 * i];
        const unsigned char second = bytes[2 * i + 1];
        return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // The bound is tested before unitAt(i + 1) reads, so a high surrogate at the very end
        // stays alone. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, and the extra ++i steps
        // over the second unit.
        if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            list.text += 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            ++i;
        } else {
            list.text += unit;
        }
    }
    return list;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Nothing when the
// bytes break those rules.
std::optional<std::u32string> decodeUtf8(std::span<const unsigned char> bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            text += lead;
            ++i;
            continue;
        }
        // A continuation byte, 80 to BF, gets length 0 as it cannot begin a character. A sequence
        // cut short by the end of bytes fails too, so the whole list must be passed at once.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > bytes.size()) {
            return std::nullopt;
        }
        // Keeps the payload bits of the lead: in hex, D7 90 gives D7 & 1F = 17, then 17 << 6 | 10
        // = 5D0.
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = c << 6 | (bytes[i + k] & 0x3F);
        }
        // Indexed by length, so slots 0 and 1 are fillers. C0 AF would give 2F, below 80, and is
        // refused as overlong.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        text += c;
        i += length;
    }
    return text;
}

// Calls put with the one or two 16-bit units of c.
template <typename Put>
void forEachUnit(char32_t c, Put put) {
    if (c >= 0x10000) {
        // The reverse of decodeUtf16: 1F600 less 10000 is F600, whose upper bits 3D give D83D and
        // lower ten bits 200 give DE00.
        put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        put(static_cast<char16_t>(c));
    }
}

bool startsWith(std::span<const unsigned char> bytes, std::initializer_list<unsigned char> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

}  // namespace

std::string_view encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::ucs2BigEndian:
            return "UCS-2 big-endian with the mark FE FF";
        case Encoding::utf16LittleEndian:
            return "UTF-16 little-endian with the mark FF FE";
        case Encoding::utf8WithMark:
            return "UTF-8 with the mark EF BB BF";
        case Encoding::utf8:
            return "UTF-8 without a mark";
        case Encoding::windows1255:
            return "Windows-1255 (Hebrew ANSI)";
    }
    return "";
}

ListText decodeList(std::span<const unsigned char> bytes) {
    if (startsWith(bytes, {0xFE, 0xFF})) {
        return decodeUtf16(bytes.subspan(2), true);
    }
    if (startsWith(bytes, {0xFF, 0xFE})) {
        return decodeUtf16(bytes.subspan(2), false);
    }
    const bool marked = startsWith(bytes, {0xEF, 0xBB, 0xBF});
    ListText list;
    // Plain ASCII is thus reported as UTF-8, while Hebrew ANSI such as E0 E1 fails here, E1 being
    // no continuation byte. A marked list that fails is not tried as ANSI.
    if (auto text = decodeUtf8(bytes.subspan(marked ? 3 : 0))) {
        list.encoding = marked ? Encoding::utf8WithMark : Encoding::utf8;
        list.text = std::move(*text);
    } else if (auto ansi = marked ? std::nullopt : decodeHebrewAnsi(bytes)) {
        list.encoding = Encoding::windows1255;
        list.text = std::move(*ansi);
    }
    return list;
}

std::u16string utf16Of(std::u32string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t c : text) {
        forEachUnit(c, [&](char16_t unit) { units += unit; });
    }
    return units;
}

std::string ucs2BigEndianFile(std::u32string_view text) {
    std::string file = "\xFE\xFF";
    // Exact unless a character needs a pair, which takes four bytes; the string then grows.
    file.reserve(2 + 2 * text.size());
    const auto put = [&](char16_t unit) {
        file += static_cast<char>(unit >> 8);
        file += static_cast<char>(unit & 0xFF);
    };
    for (const char32_t c : text) {
        forEachUnit(c, put);
    }
    return file;
}

std::string utf8Of(std::u32string_view text) {
    return utf8FromUtf16(utf16Of(text));
}

}  // namespace ce
