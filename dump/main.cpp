#include <iostream>

#include "dump/contract_dump.h"
#include "system/arguments.h"
#include "system/console_text.h"

int main(int argc, char* argv[]) {
    ce::showTextOnConsole();
    const ce::Arguments arguments(argc, argv);
    return ce::runDump(arguments.count(), arguments.values(), std::cout, std::cerr);
}
