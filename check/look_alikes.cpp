/*
 * Finds a character's row by binary search over the sorted table and words its replacement for
 * messages.
 */
#include "check/look_alikes.h"

#include <algorithm>

#include "check/check_list.h"

namespace ce {

const LookAlike* findLookAlike(char32_t c) {
    const auto row = std::lower_bound(lookAlikes.begin(), lookAlikes.end(), c,
                                      [](const LookAlike& a, char32_t ch) { return a.ch < ch; });
    // For an unlisted c the search stops at the next larger row or the end, so both are checked.
    return row != lookAlikes.end() && row->ch == c ? &*row : nullptr;
}

std::string replacementName(const LookAlike& row) {
    const std::string code = " (" + codePointName(row.replacement) + ")";
    return row.replacement == u' ' ? "a space" + code
                                   : std::string(1, static_cast<char>(row.replacement)) + code;
}

}  // namespace ce
