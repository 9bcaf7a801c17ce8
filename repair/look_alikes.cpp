/*
 * Classifies characters by their row in the sorted look-alike table: findLookAlike searches it,
 * the other tests read the row's fix and replacement, and the end-of-file scan builds on
 * looksBlank.
 */
#include "repair/look_alikes.h"

#include <algorithm>

#include "reading/list_text.h"

namespace ce {

bool showsAsItself(char32_t c) {
    const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    // Comes before the row test, which would pass control characters such as U+0007, kept with an
    // empty replacement.
    if (c <= 0x20 || in(0x7F, 0xA0)) {
        return false;
    }
    if (const LookAlike* row = findLookAlike(c)) {
        return row->fix != Fix::remove && row->replacement != u" " && row->replacement != lineBreak;
    }
    return !(in(0x0300, 0x036F) || in(0x0591, 0x05C7) || in(0x2000, 0x200F) || in(0x2028, 0x202F) ||
             in(0x205F, 0x206F) || in(0xD800, 0xDFFF) || in(0xFE00, 0xFE0F) || c == 0xFEFF);
}

const LookAlike* findLookAlike(char32_t c) {
    // Most characters of a list are in the table, where no look-alike is.
    if (codeOfCharacter(c) != unmappedCode) {
        return nullptr;
    }
    const auto row = std::lower_bound(lookAlikes.begin(), lookAlikes.end(), c,
                                      [](const LookAlike& a, char32_t ch) { return a.ch < ch; });
    return row != lookAlikes.end() && row->ch == c ? &*row : nullptr;
}

bool looksBlank(char32_t c) {
    const LookAlike* row = findLookAlike(c);
    return c == U' ' || (row && (row->fix == Fix::remove || row->replacement == u" "));
}

bool isDigitLike(char32_t c) {
    const LookAlike* row = findLookAlike(c);
    // The size test guards the index, since removed and kept rows have an empty replacement.
    return (c >= U'0' && c <= U'9') || (row && row->replacement.size() == 1 &&
                                        row->replacement[0] >= u'0' && row->replacement[0] <= u'9');
}

std::size_t endOfFileMarkAt(std::u32string_view lastLine) {
    std::size_t end = lastLine.size();
    while (end > 0 && (lastLine[end - 1] == endOfFileMark ||
                       (looksBlank(lastLine[end - 1]) && lastLine[end - 1] != 0xFEFF))) {
        --end;
    }
    // Searching from end skips blanks before the first mark: for "ab", space, U+001A, space,
    // U+001A, end is 2 and the result 3. Without a mark, min turns npos into the size.
    return std::min(lastLine.find(endOfFileMark, end), lastLine.size());
}

}  // namespace ce
