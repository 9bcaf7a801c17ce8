#include <iostream>

#include "check/contract_check.h"
#include "system/arguments.h"
#include "system/key_wait.h"

int main(int argc, char* argv[]) {
    const ce::Arguments arguments(argc, argv);
    const int status = ce::runCheck(arguments.count(), arguments.values(), std::cout, std::cerr);
    // Started by a double-click or a drop on it, the window closes with the process.
    if (ce::consoleIsOwnWindow()) {
        ce::waitForKey(std::cout);
    }
    return status;
}
