// The console front end: one encoding run, as started from a command line or by a
// double-click.
#pragma once

#include <iostream>

namespace ce {

// What a run does after its outcome: waits for a key, so that a window opened by a
// double-click stays readable, or ends, where no one could press one (the browser page).
enum class EndOfRun { keyWait, noWait };

// Takes the input path from argv[1] or from a prompt on in, encodes it, prints the outcome
// on out and, with EndOfRun::keyWait, waits for a key. Returns the exit status: 0 after
// " Done."; after " Encoding failed", 2 for a file that could not be read or written, 1 for
// anything else.
int runConsole(int argc, const char* const argv[], std::istream& in = std::cin,
               std::ostream& out = std::cout, EndOfRun end = EndOfRun::keyWait);

}  // namespace ce
