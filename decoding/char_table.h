// The tool's one-byte character code: 47 UCS-2 characters and the code each one gets.
//
// Rules behind the rows: the 22 Hebrew base letters take 30 to 51 in alphabetical order,
// the five final forms 52 to 56 (kaf, mem, nun, pe, tsadi); the digits take 10, 11, 13 to 18,
// 29 and 20 (12 and 19 are unused); space and punctuation take 70 to 77; carriage return
// and line feed 2 and 3. The consumer of contracts.bin reads exactly these codes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/records.h"

namespace ce {

// One row of the table: a 16-bit character, its code, and its name for people.
struct CharCode {
    char16_t ch;
    Code code;
    std::string_view name;
};

inline constexpr std::array<CharCode, 47> charTable{{
    {0x000A, 3, "line feed"},
    {0x000D, 2, "carriage return"},
    {0x0020, 72, "space"},
    {0x0022, 70, "quotation mark"},
    {0x0027, 73, "apostrophe"},
    {0x0028, 76, "left parenthesis"},
    {0x0029, 77, "right parenthesis"},
    {0x002C, 74, "comma"},
    {0x002D, 71, "hyphen-minus"},
    {0x002E, 75, "full stop"},
    {0x0030, 10, "digit 0"},
    {0x0031, 11, "digit 1"},
    {0x0032, 13, "digit 2"},
    {0x0033, 14, "digit 3"},
    {0x0034, 15, "digit 4"},
    {0x0035, 16, "digit 5"},
    {0x0036, 17, "digit 6"},
    {0x0037, 18, "digit 7"},
    {0x0038, 29, "digit 8"},
    {0x0039, 20, "digit 9"},
    {0x05D0, 30, "alef"},
    {0x05D1, 31, "bet"},
    {0x05D2, 32, "gimel"},
    {0x05D3, 33, "dalet"},
    {0x05D4, 34, "he"},
    {0x05D5, 35, "vav"},
    {0x05D6, 36, "zayin"},
    {0x05D7, 37, "het"},
    {0x05D8, 38, "tet"},
    {0x05D9, 39, "yod"},
    {0x05DA, 52, "final kaf"},
    {0x05DB, 40, "kaf"},
    {0x05DC, 41, "lamed"},
    {0x05DD, 53, "final mem"},
    {0x05DE, 42, "mem"},
    {0x05DF, 54, "final nun"},
    {0x05E0, 43, "nun"},
    {0x05E1, 44, "samekh"},
    {0x05E2, 45, "ayin"},
    {0x05E3, 55, "final pe"},
    {0x05E4, 46, "pe"},
    {0x05E5, 56, "final tsadi"},
    {0x05E6, 47, "tsadi"},
    {0x05E7, 48, "qof"},
    {0x05E8, 49, "resh"},
    {0x05E9, 50, "shin"},
    {0x05EA, 51, "tav"},
}};

// The code stored for a character outside the table.
inline constexpr Code unmappedCode = 255;

namespace detail {

consteval bool tableIsSound() {
    for (std::size_t i = 0; i < charTable.size(); ++i) {
        const CharCode& row = charTable[i];
        // 0x00 and 0x01 mark fields and contracts in contracts.bin; 255 means "unmapped".
        if (row.code == 0x00 || row.code == 0x01 || row.code == unmappedCode || row.name.empty()) {
            return false;
        }
        for (std::size_t j = i + 1; j < charTable.size(); ++j) {
            if (row.ch == charTable[j].ch || row.code == charTable[j].code ||
                row.name == charTable[j].name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(tableIsSound(), "every row needs its own character, code and name, no marker code");

// Every 16-bit character's code, built from the table, so a lookup is one load.
consteval std::array<Code, 0x10000> buildLookup() {
    std::array<Code, 0x10000> lookup{};
    lookup.fill(unmappedCode);
    for (const CharCode& row : charTable) {
        lookup[row.ch] = row.code;
    }
    return lookup;
}

inline constexpr std::array<Code, 0x10000> lookup = buildLookup();

}  // namespace detail

// The code of c, or unmappedCode when c is not in the table. Prints nothing.
constexpr Code codeOf(char16_t c) {
    return detail::lookup[c];
}

// The code of c, a character as the check and the repair read a list: one outside the 16 bits
// is a surrogate pair to the encoder, which writes unmappedCode for each of its halves, and a
// lone surrogate is outside the table.
constexpr Code codeOfCharacter(char32_t c) {
    return c <= 0xFFFF ? codeOf(static_cast<char16_t>(c)) : unmappedCode;
}

inline constexpr Code lineFeedCode = codeOf(u'\n');
inline constexpr Code carriageReturnCode = codeOf(u'\r');

namespace detail {

consteval std::array<bool, 256> buildDigitCodes() {
    std::array<bool, 256> digit{};
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        digit[codeOf(d)] = true;
    }
    return digit;
}

inline constexpr std::array<bool, 256> digitCodes = buildDigitCodes();

}  // namespace detail

// Whether code is the code of one of the ten decimal digits.
constexpr bool isDigitCode(Code code) {
    return detail::digitCodes[code];
}

namespace detail {

consteval std::array<char16_t, 256> buildCharacters() {
    std::array<char16_t, 256> characters{};
    for (const CharCode& row : charTable) {
        characters[row.code] = row.ch;
    }
    return characters;
}

// 0 for codes no row has; U+0000 itself is not in the table.
inline constexpr std::array<char16_t, 256> characters = buildCharacters();

}  // namespace detail

// Whether code is one that the table gives to a character.
constexpr bool isTableCode(Code code) {
    return detail::characters[code] != 0;
}

// The character whose code is code; only for table codes.
constexpr char16_t charOf(Code code) {
    return detail::characters[code];
}

static_assert(lineFeedCode != unmappedCode && carriageReturnCode != unmappedCode);
static_assert(!isDigitCode(unmappedCode), "every digit must be in the table");

}  // namespace ce
