#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "system/key_wait.h"

namespace ce {

void waitForKey(std::ostream& out) {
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

bool consoleIsOwnWindow() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace ce
