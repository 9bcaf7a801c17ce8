// Starting a program the way a terminal window does, for the tests that need one.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace ce::test {

// A program whose standard input, output and error are the slave side of a new
// pseudo-terminal, its controlling terminal. The caller reads and writes the master side,
// and closes both sides.
struct TerminalProcess {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;
    termios before{};  // the terminal's settings before the program started
};

// Starts argv[0] (searched on PATH) with argv on a new pseudo-terminal; pid is -1 when
// that fails.
TerminalProcess startOnTerminal(const std::vector<std::string>& argv);

}  // namespace ce::test
