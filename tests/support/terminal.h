// Starting a program the way a terminal window does, for the tests that need one.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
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

// What a terminal shows of text: without escape sequences (Wine's console writes them
// between the characters), a move of the cursor to the right taken as spaces.
std::string withoutEscapes(const std::string& text);

// Whether the terminal whose master side is fd reads key by key, as Wine's console sets it
// once it has begun to read.
bool readsKeys(int fd);

// Runs argv on a new terminal; types typed once prompt shows (with typeWhenReadingKeys,
// only once the terminal reads key by key, as Wine's console sets it when it starts reading)
// and one key once "Press any key" shows or the program ends. Returns what the terminal
// showed, without escape sequences.
std::string runOnTerminal(const std::vector<std::string>& argv, const std::string& typed = "",
                          bool typeWhenReadingKeys = false,
                          const std::string& prompt = "Enter file name: ");

// Runs argv on a new terminal, asking keys every millisecond what to type next, given what
// the terminal has shown so far (escape sequences included), the master side and the
// program's process id; one key answers the wait once "Press any key" shows or the program
// ends. Returns what the terminal showed, without escape sequences.
using TerminalKeys =
    std::function<std::string(const std::string& shown, int master, pid_t program)>;
std::string runOnTerminal(const std::vector<std::string>& argv, const TerminalKeys& keys);

// What a run on a terminal showed, and whether its final wait held: the program still ran
// half a second after "Press any key" showed, until the key was typed.
struct TerminalRun {
    std::string shown;
    bool waited = false;
};

// As runOnTerminal with keys, watching the wait.
TerminalRun runOnTerminalToTheWait(const std::vector<std::string>& argv, const TerminalKeys& keys);

}  // namespace ce::test
