// The wait at the end of a run, so that a window opened by a double-click stays readable.
#pragma once

#include <ostream>

namespace ce {

// Prints the key prompt (on Windows the command processor's own) and waits for one key
// press. When standard input is no terminal it reads nothing, so a script keeps its input.
void waitForKey(std::ostream& out);

// Waits for one key press and returns it, the first byte of its character on Linux: '\r' or
// '\n' for Enter. -1 when standard input is no terminal, which is then not read.
int readKey();

// Whether the process's console window is its own: opened for it by a double-click or a
// drop on the program, so that it closes when the process ends. Never on Linux, where a
// terminal outlives the program.
bool consoleIsOwnWindow();

}  // namespace ce
