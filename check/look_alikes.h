// Characters outside the table that lists carry from editors, word processors and the web,
// and what a repair does with each: put the table character it stands for, or remove it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "decoding/char_table.h"

namespace ce {

struct LookAlike {
    char32_t ch;
    std::string_view name;
    // The table character to put in its place; 0 to remove it.
    char16_t replacement;
};

inline constexpr char16_t removed = 0;

inline constexpr std::array<LookAlike, 53> lookAlikes{{
    {0x0009, "character tabulation", u' '},
    {0x00A0, "no-break space", u' '},
    {0x05B0, "hebrew point sheva", removed},
    {0x05B1, "hebrew point hataf segol", removed},
    {0x05B2, "hebrew point hataf patah", removed},
    {0x05B3, "hebrew point hataf qamats", removed},
    {0x05B4, "hebrew point hiriq", removed},
    {0x05B5, "hebrew point tsere", removed},
    {0x05B6, "hebrew point segol", removed},
    {0x05B7, "hebrew point patah", removed},
    {0x05B8, "hebrew point qamats", removed},
    {0x05B9, "hebrew point holam", removed},
    {0x05BA, "hebrew point holam haser for vav", removed},
    {0x05BB, "hebrew point qubuts", removed},
    {0x05BC, "hebrew point dagesh or mapiq", removed},
    {0x05BD, "hebrew point meteg", removed},
    {0x05BE, "hebrew punctuation maqaf", u'-'},
    {0x05BF, "hebrew point rafe", removed},
    {0x05C0, "hebrew punctuation paseq", removed},
    {0x05C1, "hebrew point shin dot", removed},
    {0x05C2, "hebrew point sin dot", removed},
    {0x05C3, "hebrew punctuation sof pasuq", removed},
    {0x05C4, "hebrew mark upper dot", removed},
    {0x05C5, "hebrew mark lower dot", removed},
    {0x05C6, "hebrew punctuation nun hafukha", removed},
    {0x05C7, "hebrew point qamats qatan", removed},
    {0x05F3, "hebrew punctuation geresh", u'\''},
    {0x05F4, "hebrew punctuation gershayim", u'"'},
    {0x200B, "zero width space", removed},
    {0x200C, "zero width non-joiner", removed},
    {0x200D, "zero width joiner", removed},
    {0x200E, "left-to-right mark", removed},
    {0x200F, "right-to-left mark", removed},
    {0x2010, "hyphen", u'-'},
    {0x2011, "non-breaking hyphen", u'-'},
    {0x2012, "figure dash", u'-'},
    {0x2013, "en dash", u'-'},
    {0x2014, "em dash", u'-'},
    {0x2018, "left single quotation mark", u'\''},
    {0x2019, "right single quotation mark", u'\''},
    {0x201C, "left double quotation mark", u'"'},
    {0x201D, "right double quotation mark", u'"'},
    {0x202A, "left-to-right embedding", removed},
    {0x202B, "right-to-left embedding", removed},
    {0x202C, "pop directional formatting", removed},
    {0x202D, "left-to-right override", removed},
    {0x202E, "right-to-left override", removed},
    {0x2060, "word joiner", removed},
    {0x2066, "left-to-right isolate", removed},
    {0x2067, "right-to-left isolate", removed},
    {0x2068, "first strong isolate", removed},
    {0x2069, "pop directional isolate", removed},
    {0xFEFF, "zero width no-break space", removed},
}};

namespace detail {

consteval bool lookAlikesAreSound() {
    for (std::size_t i = 0; i < lookAlikes.size(); ++i) {
        const LookAlike& row = lookAlikes[i];
        // Sorted, so that a lookup can search; outside the table, with a table replacement.
        if ((i > 0 && lookAlikes[i - 1].ch >= row.ch) || row.ch > 0xFFFF ||
            codeOf(static_cast<char16_t>(row.ch)) != unmappedCode ||
            (row.replacement != removed && codeOf(row.replacement) == unmappedCode) ||
            row.replacement == u'\n' || row.replacement == u'\r' || row.name.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(lookAlikesAreSound(),
              "sorted rows of characters outside the table, replaced by table characters");

}  // namespace detail

// The row for c, or nullptr when c is no known look-alike.
const LookAlike* findLookAlike(char32_t c);

// The replacement of row for people: "' (U+0027)", "a space (U+0020)".
std::string replacementName(const LookAlike& row);

}  // namespace ce
