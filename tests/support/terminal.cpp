/*
 * Plays the person at the keyboard for a program running on a pseudo-terminal. Output read from
 * the master side piles up in one string, a callback looks at that string and says what to type,
 * and the loop stops at "Press any key" or when the program ends. The run functions all lead to
 * runWatched, which starts the child, answers its final wait, reaps it and closes the master. The
 * string keeps its escape sequences while it grows and is stripped afresh for each search, because
 * one sequence may be split between two reads.
 */
#include "support/terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/process.h"

namespace ce::test {

TerminalProcess startOnTerminal(const std::vector<std::string>& argv) {
    TerminalProcess process;
    // Wide enough that no message wraps.
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 500;
    if (openpty(&process.master, &process.slave, nullptr, nullptr, &size) != 0 ||
        tcgetattr(process.slave, &process.before) != 0) {
        // pid is still -1 here, which is what tells the caller that nothing was started.
        return process;
    }
    process.pid = fork();
    if (process.pid == 0) {
        // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so the
        // new session has to come first.
        setsid();
        ioctl(process.slave, TIOCSCTTY, 0);
        dup2(process.slave, STDIN_FILENO);
        dup2(process.slave, STDOUT_FILENO);
        dup2(process.slave, STDERR_FILENO);
        execute(argv);
    }
    return process;
}

std::string withoutEscapes(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t count = 0;
            // Skips to the sequence's final byte, one from @ to ~, gathering digits on the way:
            // ESC[12C takes count to 1, then 12, and adds twelve spaces. A sequence cut off by the
            // end of text adds nothing.
            for (i += 2; i < text.size() && !(text[i] >= '@' && text[i] <= '~'); ++i) {
                count = text[i] >= '0' && text[i] <= '9' ? count * 10 + (text[i] - '0') : count;
            }
            // Moving the cursor forward over a cell shows as a space.
            if (i < text.size() && text[i] == 'C') {
                // A move without a number goes one cell, so a count of 0 still gives one space.
                plain.append(std::max<std::size_t>(count, 1), ' ');
            }
        } else if (text[i] != '\r') {
            plain += text[i];
        }
    }
    return plain;
}

// A terminal in canonical mode (ICANON) hands over input a line at a time; a program that wants
// single keys turns it off. On Linux the master side reports the settings of the slave. Settings
// that cannot be read count as not reading keys.
bool readsKeys(int fd) {
    termios settings{};
    return tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}

std::string runOnTerminal(const std::vector<std::string>& argv, const std::string& typed,
                          bool typeWhenReadingKeys, const std::string& prompt) {
    // The prompt stays in shown for the rest of the run, so asked makes sure the text is typed
    // once. With nothing to type it is true from the start.
    bool asked = typed.empty();
    return runOnTerminal(argv, [&](const std::string& shown, int master, pid_t) {
        if (asked || withoutEscapes(shown).find(prompt) == std::string::npos ||
            (typeWhenReadingKeys && !readsKeys(master))) {
            return std::string();
        }
        asked = true;
        return typed;
    });
}

namespace {

// Whether the program is still at its wait after a while: it has not ended, and the
// terminal it writes to is still open. Keeps what it shows meanwhile.
bool stillWaiting(const TerminalProcess& started, std::string& shown) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        pollfd fd{started.master, POLLIN, 0};
        char buffer[4096];
        if (poll(&fd, 1, 10) > 0) {
            const ssize_t count = read(started.master, buffer, sizeof buffer);
            if (count <= 0) {
                return false;
            }
            shown.append(buffer, static_cast<std::size_t>(count));
        }
        // Finding the program ended also reaps it. The later waits in runWatched then return -1 at
        // once, which ends their loop.
        if (waitpid(started.pid, nullptr, WNOHANG) != 0) {
            return false;
        }
    }
    return true;
}

TerminalRun runWatched(const std::vector<std::string>& argv, const TerminalKeys& keys,
                       bool watchTheWait) {
    const TerminalProcess started = startOnTerminal(argv);
    if (started.pid < 0) {
        return {"cannot start on a terminal", false};
    }
    // While this process holds the slave open, reading the master does not fail when the program
    // ends, and the loop below would run on to its deadline.
    close(started.slave);
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (withoutEscapes(shown).find("Press any key") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        const std::string typed = keys(shown, started.master, started.pid);
        if (!typed.empty()) {
            static_cast<void>(write(started.master, typed.data(), typed.size()));
        }
        pollfd fd{started.master, POLLIN, 0};
        char buffer[4096];
        ssize_t count = 0;
        // Once the program and all it started have ended, reading fails. A shorter poll
        // starves Wine's console of a busy machine: it then shows nothing for a minute.
        if (poll(&fd, 1, 10) > 0 && (count = read(started.master, buffer, sizeof buffer)) <= 0) {
            break;
        }
        // When poll times out, count is still 0 and this appends nothing; only a read that was
        // tried and gave nothing ends the loop.
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    // The half second is spent only when asked for and once the message has shown. stillWaiting
    // adds to shown, so what appears during the wait is in the result too.
    const bool heldTheWait = watchTheWait &&
                             withoutEscapes(shown).find("Press any key") != std::string::npos &&
                             stillWaiting(started, shown);
    static_cast<void>(write(started.master, "x", 1));
    int status = 0;
    const auto waited = std::chrono::steady_clock::now();
    while (waitpid(started.pid, &status, WNOHANG) == 0) {
        // Whatever it still writes must not fill the terminal and stall its end.
        char buffer[4096];
        pollfd fd{started.master, POLLIN, 0};
        if (poll(&fd, 1, 50) > 0 && read(started.master, buffer, sizeof buffer) <= 0) {
            break;
        }
        if (std::chrono::steady_clock::now() - waited > std::chrono::seconds(20)) {
            kill(started.pid, SIGKILL);
        }
    }
    // After the break above the program has let go of the terminal but may not have ended yet, so
    // this waits for it. If the loop has already reaped it, the call fails at once.
    waitpid(started.pid, &status, 0);
    close(started.master);
    return {withoutEscapes(shown), heldTheWait};
}

}  // namespace

std::string runOnTerminal(const std::vector<std::string>& argv, const TerminalKeys& keys) {
    return runWatched(argv, keys, false).shown;
}

TerminalRun runOnTerminalToTheWait(const std::vector<std::string>& argv, const TerminalKeys& keys) {
    return runWatched(argv, keys, true);
}

}  // namespace ce::test
