// The safe repairs of a list: each look-alike becomes its table character, the invisible
// marks and the niqqud go. Every other character, and so the lines and their ends, stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

struct Repair {
    char32_t ch;  // the character replaced or removed
    std::uint64_t count;
};

struct RepairedText {
    std::u32string text;
    std::vector<Repair> repairs;  // by character, in the order of the look-alikes' table
};

RepairedText repairList(std::u32string_view text);

}  // namespace ce
