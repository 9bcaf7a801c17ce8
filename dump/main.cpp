#include <iostream>

#include "dump/contract_dump.h"
#include "system/arguments.h"
#include "system/console_text.h"
#include "system/key_wait.h"

int main(int argc, char* argv[]) {
    ce::showTextOnConsole();
    const ce::Arguments arguments(argc, argv);
    // Started by a double-click or a drop on it, the window closes with the process: it says
    // what to do without a file, and waits for a key.
    const bool ownWindow = ce::consoleIsOwnWindow();
    const int status =
        ce::runDump(arguments.count(), arguments.values(), std::cout, std::cerr, ownWindow);
    if (ownWindow) {
        ce::waitForKey(std::cout);
    }
    return status;
}
