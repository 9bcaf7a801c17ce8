/*
 * Recognises the Hebrew number that Word leaves before a list paragraph. numberLength checks the
 * shape, isHebrewListNumber reads the letters from hundreds down to units, and listNumberLength
 * runs numberLength a second time on what follows, to refuse a doubled number.
 */
#include "reading/word_list.h"

namespace ce {

namespace {

constexpr std::u32string_view hundreds = U"קרש";
constexpr std::u32string_view tens = U"יכלמנסעפצ";
constexpr std::u32string_view units = U"אבגדהוזחט";

// The length of the list number that begins line, without what follows it.
std::size_t numberLength(std::u32string_view line) {
    // Only the first 8 characters are searched, so a number has at most 7 letters. "א.\tשם" has
    // its dot at 1 and gives 3.
    const std::size_t dot = line.substr(0, 8).find(U'.');
    if (dot == std::u32string_view::npos || dot + 1 == line.size() || line[dot + 1] != U'\t' ||
        !isHebrewListNumber(line.substr(0, dot))) {
        return 0;
    }
    return dot + 2;
}

}  // namespace

bool isHebrewListNumber(std::u32string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == U'ת') {
        ++i;
    }
    if (i < text.size() && hundreds.find(text[i]) != std::u32string_view::npos) {
        ++i;
    }
    std::u32string_view rest = text.substr(i);
    // Tested before the tens: ט is a unit, so the steps below would strip it and fail on the
    // letter left over.
    if (rest == U"טו" || rest == U"טז") {
        return true;
    }
    if (rest == U"יה" || rest == U"יו") {
        return false;  // written טו and טז, not as the name of God
    }
    if (!rest.empty() && tens.find(rest.front()) != std::u32string_view::npos) {
        rest.remove_prefix(1);
    }
    if (!rest.empty() && units.find(rest.front()) != std::u32string_view::npos) {
        rest.remove_prefix(1);
    }
    return !text.empty() && rest.empty();
}

std::size_t listNumberLength(std::u32string_view line) {
    const std::size_t length = numberLength(line);
    if (length == 0 || length == line.size() || line[length] == U' ' || line[length] == U'\t' ||
        numberLength(line.substr(length)) > 0) {
        return 0;
    }
    return length;
}

}  // namespace ce
