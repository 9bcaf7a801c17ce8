#include <iostream>

#include "dump/contract_dump.h"

int main(int argc, char* argv[]) {
    return ce::runDump(argc, argv, std::cout, std::cerr);
}
