// The wait at the end of a run, so that a window opened by a double-click stays readable.
#pragma once

#include <ostream>

namespace ce {

// Prints the key prompt (on Windows the command processor's own) and waits for one key
// press. When standard input is no terminal it reads nothing, so a script keeps its input.
void waitForKey(std::ostream& out);

}  // namespace ce
