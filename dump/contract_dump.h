// contract-dump: reads a contracts.bin back, checks it and shows what it holds.
#pragma once

#include <iosfwd>

namespace ce {

// Runs contract-dump with argv, printing results on out and complaints on err. Returns
// the exit status: 0 for success, 1 for a file that cannot be read, breaks the layout or
// cannot be written, 2 for wrong arguments.
//
// ownWindow is set in a console window of contract-dump's own, as a double-click or a drop
// on it opens: wrong arguments there (none, or several files dropped at once) say on out
// what to do in place of the usage line.
int runDump(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
            bool ownWindow = false);

}  // namespace ce
