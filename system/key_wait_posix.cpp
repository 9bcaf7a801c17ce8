#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "common/line_end.h"
#include "system/ending_signals_posix.h"
#include "system/key_wait.h"

namespace ce {

namespace {

// The terminal's settings before the wait, put back on every way out of it, and those of
// the wait itself.
termios savedTerminal;
termios keyAtATime;

extern "C" void restoreAndEnd(int signalNumber) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    endBySignal(signalNumber);
}

// After Ctrl-Z and fg the shell has put back its own settings (a line at a time, echoed):
// the wait takes its own again.
extern "C" void resumeWait(int) {
    const int saved = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &keyAtATime);
    errno = saved;
}

// One byte from the terminal, or -1 when none comes within timeoutMs (-1: no limit).
int readByte(int timeoutMs) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready;
    while ((ready = poll(&input, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    unsigned char byte;
    if (ready <= 0 || read(STDIN_FILENO, &byte, 1) != 1) {
        return -1;
    }
    return byte;
}

// How long the rest of an escape sequence or of a UTF-8 character may take to arrive.
constexpr int restOfKeyMs = 50;

// Reads one key press whole: an escape sequence (an arrow, a function key) or a UTF-8
// character counts as one key, so nothing of it is left for the next program. Returns its
// first byte.
int readOneKey() {
    const int first = readByte(-1);
    if (first == 0x1B) {
        while (readByte(restOfKeyMs) >= 0) {
        }
    } else if (first >= 0xC0) {
        const int continuation = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1;
        for (int i = 0; i < continuation && readByte(restOfKeyMs) >= 0; ++i) {
        }
    }
    return first;
}

}  // namespace

int readKey() {
    int key = -1;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        keyAtATime = savedTerminal;
        keyAtATime.c_lflag &= ~(ICANON | ECHO);
        keyAtATime.c_cc[VMIN] = 1;
        keyAtATime.c_cc[VTIME] = 0;
        SavedSignalActions savedActions;
        catchEndingSignals(restoreAndEnd, &savedActions);
        struct sigaction resume {};
        resume.sa_handler = resumeWait;
        resume.sa_mask = endingSignalSet();
        struct sigaction savedResume {};
        sigaction(SIGCONT, &resume, &savedResume);
        if (tcsetattr(STDIN_FILENO, TCSANOW, &keyAtATime) == 0) {
            // Straight from the terminal: what the prompt's read left buffered (the Enter
            // after the file name) is no key press.
            key = readOneKey();
        }
        // SIGCONT's own action first, so that no SIGCONT takes key-at-a-time mode again.
        sigaction(SIGCONT, &savedResume, nullptr);
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        restoreEndingSignals(savedActions);
    }
    return key;
}

void discardTypedKeys() {
    if (isatty(STDIN_FILENO)) {
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
}

void waitForKey(std::ostream& out) {
    // Before the prompt shows: a key pressed once it shows is the answer.
    discardTypedKeys();
    out << "Press any key to continue . . . " << std::flush;
    readKey();
    lineEnd(out);
}

bool consoleIsOwnWindow() {
    return false;
}

}  // namespace ce
