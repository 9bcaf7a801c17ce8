// libFuzzer target: arbitrary bytes as a contracts.bin for the reader behind contract-dump.
// A file it accepts must be exactly what the writer makes of the contracts it read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/contract_encoder.h"
#include "output/contracts_reader.h"
#include "support/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ce::test::ScratchDirectory workspace;
    const ce::ReadResult read = ce::readContractsFile({data, size});
    if (read.error) {
        if (read.error->offset > size || read.error->message.empty()) {
            std::fprintf(stderr, "error at byte %zu of %zu\n", read.error->offset, size);
            std::abort();
        }
        return 0;
    }
    const std::string path = (workspace.path() / "contracts.bin").string();
    std::ostringstream quiet;
    std::streambuf* const saved = std::cout.rdbuf(quiet.rdbuf());
    ce::ContractEncoder encoder;
    const ce::Status status = encoder.writeContracts(read.file.contracts, path);
    std::cout.rdbuf(saved);
    if (status != 0 ||
        ce::test::readFile(path) != std::string(reinterpret_cast<const char*>(data), size)) {
        std::fprintf(stderr, "an accepted file does not write back the same\n");
        std::abort();
    }
    return 0;
}
