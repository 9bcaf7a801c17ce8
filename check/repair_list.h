// The repairs of a list that keep what its author meant: each look-alike becomes its table
// characters, the invisible marks and the niqqud go, lines that look blank are emptied, the
// spaces at the end of a line and before a data line's first digit go, and a line break is
// put where editors show one (a carriage return alone, a line or paragraph separator, a
// mark of two joined files). A repair never makes a list that contract-encoder takes one it
// refuses: where it would, the line stays as it is.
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

// Something a person should know about a repair, at its place in the list.
struct RepairNote {
    std::uint64_t line;
    std::uint64_t column;
    std::string message;
};

struct RepairedText {
    std::u32string text;
    std::vector<Repair> repairs;     // by character, in the order of the look-alikes' table
    std::vector<std::string> lines;  // what was done to whole lines, one count a message
    std::vector<RepairNote> notes;   // by position
};

RepairedText repairList(std::u32string_view text);

}  // namespace ce
