// The wait at the end of a run, so that a window opened by a double-click stays readable.
#pragma once

#include <ostream>

namespace ce {

// Prints the key prompt (on Windows the command processor's own) and waits for one key
// press; what was typed before it is discarded first. When standard input is no terminal it
// reads nothing, so a script keeps its input.
void waitForKey(std::ostream& out);

// Discards what was typed on the console or terminal and not read yet, so that a key pressed
// while the run worked does not answer the question that follows. Does nothing when
// standard input is no console or terminal.
void discardTypedKeys();

// Waits for one key press and returns it, the first byte of its character on Linux: '\r' or
// '\n' for Enter. -1 when standard input is no terminal, which is then not read.
int readKey();

// Whether the process's console window is its own: opened for it by a double-click or a
// drop on the program, so that it closes when the process ends. Never on Linux, where a
// terminal outlives the program.
bool consoleIsOwnWindow();

}  // namespace ce
