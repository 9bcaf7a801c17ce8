// Lists that Word saved as text: a numbered list keeps its numbers, each before its paragraph.
#pragma once

#include <cstddef>
#include <string_view>

namespace ce {

// Whether text is a number as Word counts a list in Hebrew letters: hundreds (ת as often as
// needed, then ק, ר or ש), tens, units, with 15 and 16 as טו and טז; no final letter.
bool isHebrewListNumber(std::u32string_view text);

// The length of the number that begins line, as Word saves a numbered list: a Hebrew number, a
// dot and a tab, then the paragraph; 0 when line does not begin so. The tab is what only the
// list leaves: an initial that a person types is followed by a space. A paragraph that begins
// with such a number again is none, so that removing it is done once.
std::size_t listNumberLength(std::u32string_view line);

}  // namespace ce
