// Lists as Notepad's "ANSI" and Excel's "CSV" save them on a Hebrew Windows, for the tests.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "check/hebrew_ansi.h"

namespace ce::test {

// text in Windows-1255; every character must be in the code page.
template <typename Char>
std::string windows1255(std::basic_string_view<Char> text) {
    std::string bytes;
    for (const Char c : text) {
        const auto high = std::find(windows1255High.begin(), windows1255High.end(), c);
        bytes += c < 0x80 ? static_cast<char>(c)
                          : static_cast<char>(0x80 + (high - windows1255High.begin()));
    }
    return bytes;
}

}  // namespace ce::test
