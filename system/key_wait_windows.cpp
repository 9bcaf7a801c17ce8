#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "system/key_wait.h"

namespace ce {

void waitForKey(std::ostream& out) {
    discardTypedKeys();
    out << std::flush;
    // The command processor prints its own prompt; whatever it returns, the run ends.
    static_cast<void>(std::system("Pause"));
}

int readKey() {
    if (!_isatty(_fileno(stdin))) {
        return -1;
    }
    const wint_t key = _getwch();
    // A function or arrow key comes as two calls; the second is part of the same press.
    if (key == 0 || key == 0xE0) {
        _getwch();
    }
    return static_cast<int>(key);
}

void discardTypedKeys() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Only a console's input: a pipe or a file is a script's, and is never read.
    DWORD mode;
    if (!GetConsoleMode(input, &mode)) {
        return;
    }
    // Wine's console reads its terminal only once a program asks for input: a look at the
    // input sets it reading, and what it reads is discarded as it comes, until nothing more
    // comes for a moment. The first moment is longer, as a busy machine may run the
    // console's reading that late. Windows holds every key in the buffer already.
    constexpr int mostRounds = 10;
    constexpr DWORD firstQuietMs = 250;
    constexpr DWORD quietMs = 30;
    INPUT_RECORD record;
    DWORD peeked = 0;
    PeekConsoleInputW(input, &record, 1, &peeked);
    int round = 0;
    do {
        FlushConsoleInputBuffer(input);
    } while (++round < mostRounds &&
             WaitForSingleObject(input, round == 1 ? firstQuietMs : quietMs) == WAIT_OBJECT_0);
}

bool consoleIsOwnWindow() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace ce
