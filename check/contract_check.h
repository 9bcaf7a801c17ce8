// contract-check: finds what is wrong in contracts lists, with its line and column, and
// writes a repaired copy on request.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace ce {

struct OfficeList;
enum class Language;

// Waits for one key press and returns it: '\r' or '\n' for Enter.
using ReadKey = std::function<int()>;

// Runs contract-check with argv, printing the report on out (on err when the repaired list
// goes to standard output) and complaints on err. Returns the exit status: 0 when nothing
// is to report, 1 when there are findings, 2 for wrong arguments, a list that cannot be
// read, a repaired list or a report that cannot be written.
//
// readKey is given in a console window of contract-check's own, as a drop of lists on it
// opens: after the report of a list that --fix would repair, a key press writes the
// repaired list beside it.
int runCheck(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
             const ReadKey& readKey = nullptr);

// The name of the repaired list that a drop on contract-check's window writes beside the
// list at path, and the page offers: NAME.fixed.txt beside NAME.txt.
std::string fixedName(const std::string& path);

// Where in the Office file that office was read from the character at line and column (from
// 1) of its list is, as the report names it in language: "חוזים!B12", a cell, or in a
// document "paragraph 14:3", in Hebrew "פסקה 14:3".
std::string officePlaceIn(const OfficeList& office, std::uint64_t line, std::uint64_t column,
                          Language language);

}  // namespace ce
