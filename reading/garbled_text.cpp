#include "reading/garbled_text.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "reading/hebrew_ansi.h"
#include "reading/list_guess.h"

namespace ce {

namespace {

constexpr bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// The named entities that exports of lists hold.
constexpr std::array<std::pair<std::u32string_view, char32_t>, 6> namedEntities{{
    {U"quot", U'"'},
    {U"amp", U'&'},
    {U"apos", U'\''},
    {U"lt", U'<'},
    {U"gt", U'>'},
    {U"nbsp", 0x00A0},
}};

// The entity whose name begins text, after its ampersand: its length with the ';', and what
// it stands for.
std::optional<Entity> entityNamed(std::u32string_view text) {
    const std::size_t end = text.substr(0, 10).find(U';');
    if (end == std::u32string_view::npos || end == 0) {
        return std::nullopt;
    }
    const std::u32string_view name = text.substr(0, end);
    if (name[0] != U'#') {
        const auto named = std::find_if(namedEntities.begin(), namedEntities.end(),
                                        [&](const auto& entity) { return entity.first == name; });
        return named == namedEntities.end() ? std::nullopt
                                            : std::optional<Entity>({end + 1, named->second});
    }
    const bool hex = name.size() > 1 && (name[1] == U'x' || name[1] == U'X');
    const std::u32string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (const char32_t c : digits) {
        const int digit = c >= U'0' && c <= U'9'          ? static_cast<int>(c - U'0')
                          : hex && c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a' + 10)
                          : hex && c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A' + 10)
                                                          : -1;
        if (digit < 0 || value > 0x10FFFF) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return Entity{end + 1, value};
}

constexpr char16_t geresh = 0x05F3;

// The byte of c in Windows-1255, where the bytes it leaves undefined are read as the C1
// controls of the same number, as Windows reads them.
std::optional<unsigned char> windows1255Byte(char32_t c) {
    if (c < 0x80 || (c <= 0x9F && windows1255High[c - 0x80] == 0)) {
        return static_cast<unsigned char>(c);
    }
    const auto high = std::find(windows1255High.begin(), windows1255High.end(), c);
    if (c > 0xFFFF || c == 0 || high == windows1255High.end()) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(0x80 + (high - windows1255High.begin()));
}

// Where line holds ׳ followed by the character of the second byte of a Hebrew letter in
// UTF-8 (90 to AA), read as Windows-1255.
std::optional<std::size_t> garbledLetterIn(std::u32string_view line) {
    for (std::size_t i = line.find(geresh); i != std::u32string_view::npos && i + 1 < line.size();
         i = line.find(geresh, i + 1)) {
        const std::optional<unsigned char> second = windows1255Byte(line[i + 1]);
        if (second && *second >= 0x90 && *second <= 0xAA) {
            return i;
        }
    }
    return std::nullopt;
}

// The line's characters in Windows-1255, read as UTF-8, where they are valid UTF-8 with a
// Hebrew letter.
std::optional<std::u32string> readBack(std::u32string_view line) {
    std::string bytes;
    for (const char32_t c : line) {
        const std::optional<unsigned char> byte = windows1255Byte(c);
        if (!byte) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    std::u32string text;
    if (!appendUtf8({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, text) ||
        std::none_of(text.begin(), text.end(),
                     [](char32_t c) { return c >= 0x05D0 && c <= 0x05EA; })) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<Entity> entityAt(std::u32string_view text, std::size_t at) {
    std::optional<Entity> entity = entityNamed(text.substr(at + 1));
    if (entity) {
        ++entity->length;  // the ampersand
    }
    // &amp;quot; is &quot; encoded again: the ampersand it stands for begins another.
    while (entity && entity->ch == U'&') {
        const std::optional<Entity> inner = entityNamed(text.substr(at + entity->length));
        if (!inner) {
            break;
        }
        entity = Entity{entity->length + inner->length, inner->ch};
    }
    if (!entity || isAsciiLetterOrDigit(entity->ch) || entity->ch == U'#' || entity->ch == U';') {
        return std::nullopt;
    }
    return entity;
}

std::size_t decodeEntities(std::u32string_view text, std::u32string& out) {
    const std::size_t first = out.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Entity> entity = text[i] == U'&' ? entityAt(text, i) : std::nullopt;
        if (entity) {
            ++count;
            out += entity->ch;
            i += entity->length;
        } else {
            out += text[i++];
        }
    }
    if (count == 0) {
        out.resize(first);
    }
    return count;
}

std::optional<GarbledLine> garbledLine(std::u32string_view line) {
    const std::optional<std::size_t> at = garbledLetterIn(line);
    if (!at) {
        return std::nullopt;
    }
    GarbledLine garbled{*at, readBack(line)};
    // Garbled twice, the line read back once is garbled still.
    while (garbled.restored && garbledLetterIn(*garbled.restored)) {
        std::optional<std::u32string> again = readBack(*garbled.restored);
        if (!again) {
            break;
        }
        garbled.restored = std::move(again);
    }
    return garbled;
}

}  // namespace ce
