#include <iostream>

#include "check/contract_check.h"
#include "system/key_wait.h"

int main(int argc, char* argv[]) {
    const int status = ce::runCheck(argc, argv, std::cout, std::cerr);
    // Started by a double-click or a drop on it, the window closes with the process.
    if (ce::consoleIsOwnWindow()) {
        ce::waitForKey(std::cout);
    }
    return status;
}
