// Writes a generated contracts list (see list_generator.h) to a file.
//
//   generate-list OUT CONTRACTS DATA_LINES_PER_CONTRACT [UNMAPPED]
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "support/list_generator.h"

int main(int argc, char* argv[]) {
    // argc counts the program's name too: 4 without UNMAPPED, 5 with it.
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: generate-list OUT CONTRACTS DATA_LINES_PER_CONTRACT [UNMAPPED]\n";
        return 2;
    }
    const std::string list = ce::bench::generateList(std::atol(argv[2]), std::atol(argv[3]),
                                                     argc == 5 ? std::atol(argv[4]) : 0);
    // Binary mode keeps Windows from putting a carriage return before each 0x0A byte.
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    // Flushing before the test lets a failed write of buffered bytes return 1; the destructor
    // would drop the error silently.
    if (!file.write(list.data(), static_cast<std::streamsize>(list.size())).flush()) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
