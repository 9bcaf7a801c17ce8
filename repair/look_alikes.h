// Characters outside the table that lists carry from editors, word processors, PDFs and the
// web, with their Unicode names (a control character's by its alias), and what a repair does
// with each: put the table characters it stands for, remove it, or keep it (a character named
// in messages that has no repair). Word writes U+000B for a manual line break and U+000C for
// a page break.
// The README's and the man page's tables of look-alikes are this table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "decoding/char_table.h"

namespace ce {

enum class Fix { replace, remove, keep };

struct LookAlike {
    char32_t ch;
    std::string_view name;  // its Unicode name, in small letters
    Fix fix;
    // The table characters to put in its place; CR LF for a line break.
    std::u16string_view replacement;
};

inline constexpr std::u16string_view lineBreak = u"\r\n";

// What DOS programs wrote after a text's last character, where the file ends; anywhere else a
// character like the others.
inline constexpr char32_t endOfFileMark = 0x1A;

inline constexpr std::array<LookAlike, 155> lookAlikes{{
    {0x0000, "null", Fix::keep, u""},
    {0x0001, "start of heading", Fix::keep, u""},
    {0x0002, "start of text", Fix::keep, u""},
    {0x0003, "end of text", Fix::keep, u""},
    {0x0004, "end of transmission", Fix::keep, u""},
    {0x0005, "enquiry", Fix::keep, u""},
    {0x0006, "acknowledge", Fix::keep, u""},
    {0x0007, "alert", Fix::keep, u""},
    {0x0008, "backspace", Fix::keep, u""},
    {0x0009, "character tabulation", Fix::replace, u" "},
    {0x000B, "line tabulation", Fix::replace, u"\r\n"},
    {0x000C, "form feed", Fix::replace, u"\r\n"},
    {0x000E, "shift out", Fix::keep, u""},
    {0x000F, "shift in", Fix::keep, u""},
    {0x0010, "data link escape", Fix::keep, u""},
    {0x0011, "device control one", Fix::keep, u""},
    {0x0012, "device control two", Fix::keep, u""},
    {0x0013, "device control three", Fix::keep, u""},
    {0x0014, "device control four", Fix::keep, u""},
    {0x0015, "negative acknowledge", Fix::keep, u""},
    {0x0016, "synchronous idle", Fix::keep, u""},
    {0x0017, "end of transmission block", Fix::keep, u""},
    {0x0018, "cancel", Fix::keep, u""},
    {0x0019, "end of medium", Fix::keep, u""},
    {0x001A, "substitute", Fix::keep, u""},
    {0x001B, "escape", Fix::keep, u""},
    {0x001C, "file separator", Fix::keep, u""},
    {0x001D, "group separator", Fix::keep, u""},
    {0x001E, "record separator", Fix::keep, u""},
    {0x001F, "unit separator", Fix::keep, u""},
    {0x003F, "question mark", Fix::keep, u""},
    {0x007F, "delete", Fix::keep, u""},
    {0x00A0, "no-break space", Fix::replace, u" "},
    {0x00AD, "soft hyphen", Fix::remove, u""},
    {0x05B0, "hebrew point sheva", Fix::remove, u""},
    {0x05B1, "hebrew point hataf segol", Fix::remove, u""},
    {0x05B2, "hebrew point hataf patah", Fix::remove, u""},
    {0x05B3, "hebrew point hataf qamats", Fix::remove, u""},
    {0x05B4, "hebrew point hiriq", Fix::remove, u""},
    {0x05B5, "hebrew point tsere", Fix::remove, u""},
    {0x05B6, "hebrew point segol", Fix::remove, u""},
    {0x05B7, "hebrew point patah", Fix::remove, u""},
    {0x05B8, "hebrew point qamats", Fix::remove, u""},
    {0x05B9, "hebrew point holam", Fix::remove, u""},
    {0x05BA, "hebrew point holam haser for vav", Fix::remove, u""},
    {0x05BB, "hebrew point qubuts", Fix::remove, u""},
    {0x05BC, "hebrew point dagesh or mapiq", Fix::remove, u""},
    {0x05BD, "hebrew point meteg", Fix::remove, u""},
    {0x05BE, "hebrew punctuation maqaf", Fix::replace, u"-"},
    {0x05BF, "hebrew point rafe", Fix::remove, u""},
    {0x05C0, "hebrew punctuation paseq", Fix::remove, u""},
    {0x05C1, "hebrew point shin dot", Fix::remove, u""},
    {0x05C2, "hebrew point sin dot", Fix::remove, u""},
    {0x05C3, "hebrew punctuation sof pasuq", Fix::remove, u""},
    {0x05C4, "hebrew mark upper dot", Fix::remove, u""},
    {0x05C5, "hebrew mark lower dot", Fix::remove, u""},
    {0x05C6, "hebrew punctuation nun hafukha", Fix::remove, u""},
    {0x05C7, "hebrew point qamats qatan", Fix::remove, u""},
    {0x05F0, "hebrew ligature yiddish double vav", Fix::replace, u"וו"},
    {0x05F1, "hebrew ligature yiddish vav yod", Fix::replace, u"וי"},
    {0x05F2, "hebrew ligature yiddish double yod", Fix::replace, u"יי"},
    {0x05F3, "hebrew punctuation geresh", Fix::replace, u"'"},
    {0x05F4, "hebrew punctuation gershayim", Fix::replace, u"\""},
    {0x0660, "arabic-indic digit zero", Fix::replace, u"0"},
    {0x0661, "arabic-indic digit one", Fix::replace, u"1"},
    {0x0662, "arabic-indic digit two", Fix::replace, u"2"},
    {0x0663, "arabic-indic digit three", Fix::replace, u"3"},
    {0x0664, "arabic-indic digit four", Fix::replace, u"4"},
    {0x0665, "arabic-indic digit five", Fix::replace, u"5"},
    {0x0666, "arabic-indic digit six", Fix::replace, u"6"},
    {0x0667, "arabic-indic digit seven", Fix::replace, u"7"},
    {0x0668, "arabic-indic digit eight", Fix::replace, u"8"},
    {0x0669, "arabic-indic digit nine", Fix::replace, u"9"},
    {0x06F0, "extended arabic-indic digit zero", Fix::replace, u"0"},
    {0x06F1, "extended arabic-indic digit one", Fix::replace, u"1"},
    {0x06F2, "extended arabic-indic digit two", Fix::replace, u"2"},
    {0x06F3, "extended arabic-indic digit three", Fix::replace, u"3"},
    {0x06F4, "extended arabic-indic digit four", Fix::replace, u"4"},
    {0x06F5, "extended arabic-indic digit five", Fix::replace, u"5"},
    {0x06F6, "extended arabic-indic digit six", Fix::replace, u"6"},
    {0x06F7, "extended arabic-indic digit seven", Fix::replace, u"7"},
    {0x06F8, "extended arabic-indic digit eight", Fix::replace, u"8"},
    {0x06F9, "extended arabic-indic digit nine", Fix::replace, u"9"},
    {0x2007, "figure space", Fix::replace, u" "},
    {0x2009, "thin space", Fix::replace, u" "},
    {0x200B, "zero width space", Fix::remove, u""},
    {0x200C, "zero width non-joiner", Fix::remove, u""},
    {0x200D, "zero width joiner", Fix::remove, u""},
    {0x200E, "left-to-right mark", Fix::remove, u""},
    {0x200F, "right-to-left mark", Fix::remove, u""},
    {0x2010, "hyphen", Fix::replace, u"-"},
    {0x2011, "non-breaking hyphen", Fix::replace, u"-"},
    {0x2012, "figure dash", Fix::replace, u"-"},
    {0x2013, "en dash", Fix::replace, u"-"},
    {0x2014, "em dash", Fix::replace, u"-"},
    {0x2018, "left single quotation mark", Fix::replace, u"'"},
    {0x2019, "right single quotation mark", Fix::replace, u"'"},
    {0x201C, "left double quotation mark", Fix::replace, u"\""},
    {0x201D, "right double quotation mark", Fix::replace, u"\""},
    {0x2028, "line separator", Fix::replace, u"\r\n"},
    {0x2029, "paragraph separator", Fix::replace, u"\r\n"},
    {0x202A, "left-to-right embedding", Fix::remove, u""},
    {0x202B, "right-to-left embedding", Fix::remove, u""},
    {0x202C, "pop directional formatting", Fix::remove, u""},
    {0x202D, "left-to-right override", Fix::remove, u""},
    {0x202E, "right-to-left override", Fix::remove, u""},
    {0x202F, "narrow no-break space", Fix::replace, u" "},
    {0x2032, "prime", Fix::replace, u"'"},
    {0x2033, "double prime", Fix::replace, u"\""},
    {0x2060, "word joiner", Fix::remove, u""},
    {0x2066, "left-to-right isolate", Fix::remove, u""},
    {0x2067, "right-to-left isolate", Fix::remove, u""},
    {0x2068, "first strong isolate", Fix::remove, u""},
    {0x2069, "pop directional isolate", Fix::remove, u""},
    {0x20AA, "new sheqel sign", Fix::keep, u""},
    {0x20AC, "euro sign", Fix::keep, u""},
    {0x2212, "minus sign", Fix::replace, u"-"},
    {0xFB1D, "hebrew letter yod with hiriq", Fix::replace, u"י"},
    {0xFB1E, "hebrew point judeo-spanish varika", Fix::remove, u""},
    {0xFB1F, "hebrew ligature yiddish yod yod patah", Fix::replace, u"יי"},
    {0xFB2A, "hebrew letter shin with shin dot", Fix::replace, u"ש"},
    {0xFB2B, "hebrew letter shin with sin dot", Fix::replace, u"ש"},
    {0xFB2C, "hebrew letter shin with dagesh and shin dot", Fix::replace, u"ש"},
    {0xFB2D, "hebrew letter shin with dagesh and sin dot", Fix::replace, u"ש"},
    {0xFB2E, "hebrew letter alef with patah", Fix::replace, u"א"},
    {0xFB2F, "hebrew letter alef with qamats", Fix::replace, u"א"},
    {0xFB30, "hebrew letter alef with mapiq", Fix::replace, u"א"},
    {0xFB31, "hebrew letter bet with dagesh", Fix::replace, u"ב"},
    {0xFB32, "hebrew letter gimel with dagesh", Fix::replace, u"ג"},
    {0xFB33, "hebrew letter dalet with dagesh", Fix::replace, u"ד"},
    {0xFB34, "hebrew letter he with mapiq", Fix::replace, u"ה"},
    {0xFB35, "hebrew letter vav with dagesh", Fix::replace, u"ו"},
    {0xFB36, "hebrew letter zayin with dagesh", Fix::replace, u"ז"},
    {0xFB38, "hebrew letter tet with dagesh", Fix::replace, u"ט"},
    {0xFB39, "hebrew letter yod with dagesh", Fix::replace, u"י"},
    {0xFB3A, "hebrew letter final kaf with dagesh", Fix::replace, u"ך"},
    {0xFB3B, "hebrew letter kaf with dagesh", Fix::replace, u"כ"},
    {0xFB3C, "hebrew letter lamed with dagesh", Fix::replace, u"ל"},
    {0xFB3E, "hebrew letter mem with dagesh", Fix::replace, u"מ"},
    {0xFB40, "hebrew letter nun with dagesh", Fix::replace, u"נ"},
    {0xFB41, "hebrew letter samekh with dagesh", Fix::replace, u"ס"},
    {0xFB43, "hebrew letter final pe with dagesh", Fix::replace, u"ף"},
    {0xFB44, "hebrew letter pe with dagesh", Fix::replace, u"פ"},
    {0xFB46, "hebrew letter tsadi with dagesh", Fix::replace, u"צ"},
    {0xFB47, "hebrew letter qof with dagesh", Fix::replace, u"ק"},
    {0xFB48, "hebrew letter resh with dagesh", Fix::replace, u"ר"},
    {0xFB49, "hebrew letter shin with dagesh", Fix::replace, u"ש"},
    {0xFB4A, "hebrew letter tav with dagesh", Fix::replace, u"ת"},
    {0xFB4B, "hebrew letter vav with holam", Fix::replace, u"ו"},
    {0xFB4C, "hebrew letter bet with rafe", Fix::replace, u"ב"},
    {0xFB4D, "hebrew letter kaf with rafe", Fix::replace, u"כ"},
    {0xFB4E, "hebrew letter pe with rafe", Fix::replace, u"פ"},
    {0xFB4F, "hebrew ligature alef lamed", Fix::replace, u"אל"},
    {0xFEFF, "zero width no-break space", Fix::remove, u""},
    {0xFFFD, "replacement character", Fix::keep, u""},
}};

namespace detail {

consteval bool lookAlikesAreSound() {
    for (std::size_t i = 0; i < lookAlikes.size(); ++i) {
        const LookAlike& row = lookAlikes[i];
        // Sorted, so that a lookup can search; outside the table; a replacement of table
        // characters that is a line break or holds none.
        if ((i > 0 && lookAlikes[i - 1].ch >= row.ch) || row.ch > 0xFFFF ||
            codeOf(static_cast<char16_t>(row.ch)) != unmappedCode || row.name.empty() ||
            (row.fix == Fix::replace) == row.replacement.empty()) {
            return false;
        }
        for (const char16_t c : row.replacement) {
            if (codeOf(c) == unmappedCode ||
                ((c == u'\n' || c == u'\r') && row.replacement != lineBreak)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(lookAlikesAreSound(),
              "sorted rows of characters outside the table, replaced by table characters");

}  // namespace detail

// The row for c, or nullptr when c is not in the table of look-alikes.
const LookAlike* findLookAlike(char32_t c);

// Whether row's repair puts or takes away characters.
constexpr bool isRepaired(const LookAlike& row) {
    return row.fix != Fix::keep;
}

// Whether c looks like nothing or like a space: a space, a tab, a space of another width,
// an invisible mark, a Hebrew point alone. A line of them looks blank.
bool looksBlank(char32_t c);

// Whether c is a digit or a digit of another script that a repair makes one.
bool isDigitLike(char32_t c);

// Where the end-of-file mark begins in the last line of a list: at the first U+001A after
// which the line holds only more of them and characters that look blank, all of which a
// repair removes from the end of a line (a U+FEFF after text is a line break); lastLine's
// size when the line ends otherwise. Older programs padded a file with several.
std::size_t endOfFileMarkAt(std::u32string_view lastLine);

// Whether c shows as itself on its own: not a control, a space, a mark or a point. The
// messages (repair/catalog.h) describe a character by itself where it does, its code point
// and its name.
bool showsAsItself(char32_t c);

}  // namespace ce
