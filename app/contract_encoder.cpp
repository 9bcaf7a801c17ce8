#include "app/contract_encoder.h"

#include <iostream>
#include <new>

#include "common/line_end.h"
#include "output/output_path.h"

namespace ce {

ContractEncoder::~ContractEncoder() {
    if (input.is_open()) {
        input.close();
    }
    output.discard();
}

Status ContractEncoder::encodeFile(const std::string& inputPath) {
    const std::string outputPath = outputPathFor(inputPath);
    try {
        CodeString codes;
        if (const Status status = readCodes(inputPath, codes)) {
            return status;
        }
        // Every line lives in one arena that the run releases at once.
        std::pmr::monotonic_buffer_resource lineMemory;
        LineSequence lines(&lineMemory);
        splitLines(codes, lines);
        // The lines hold every code now; the text would only double the memory of a run.
        CodeString().swap(codes);

        std::vector<Contract> contracts;
        if (const Status status = groupContracts(std::move(lines), contracts)) {
            return status;
        }

        std::cout << " Out file name : " << outputPath;
        lineEnd();
        return writeContracts(contracts, outputPath);
    } catch (const std::bad_alloc&) {
        // A list larger than memory is a failed run like any other, not a crash.
        output.discard();
        std::cout << " Not enough memory to encode " << inputPath;
        lineEnd();
        return 1;
    }
}

}  // namespace ce
