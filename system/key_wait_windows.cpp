#include <windows.h>

#include <cstdlib>

#include "system/key_wait.h"

namespace ce {

void waitForKey(std::ostream& out) {
    out << std::flush;
    // The command processor prints its own prompt; whatever it returns, the run ends.
    static_cast<void>(std::system("Pause"));
}

bool consoleIsOwnWindow() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace ce
