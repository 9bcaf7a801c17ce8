#include "app/console.h"

#include <iostream>
#include <string>

#include "app/contract_encoder.h"
#include "common/line_end.h"

namespace ce {

int runConsole(int argc, char* argv[]) {
    ContractEncoder encoder;
    std::string inputPath;
    if (argc >= 2) {
        inputPath = argv[1];
    } else {
        std::cout << " Enter file name: " << std::flush;
        std::cin >> inputPath;
    }
    std::cout << " Encoding " << inputPath << "...";
    lineEnd();

    const Status status = encoder.encodeFile(inputPath);
    std::cout << (status > 0 ? " Encoding failed" : " Done.");
    lineEnd();
    lineEnd();
    std::cout << " ";
    waitForKey();
    return status > 0 ? 1 : 0;
}

}  // namespace ce
