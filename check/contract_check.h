// contract-check: finds what is wrong in a contracts list, with its line and column, and
// writes a repaired copy on request.
#pragma once

#include <iosfwd>

namespace ce {

// Runs contract-check with argv, printing the report on out (on err when the repaired list
// goes to standard output) and complaints on err. Returns the exit status: 0 when nothing
// is to report, 1 when there are findings, 2 for wrong arguments, a list that cannot be
// read or a repaired list that cannot be written.
int runCheck(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace ce
