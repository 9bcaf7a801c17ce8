// libFuzzer target: arbitrary bytes as a contracts.bin for the reader behind contract-dump.
// A file it accepts must come back byte for byte through --ucs2 and the encoder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dump/contracts_reader.h"
#include "support/files.h"
#include "support/run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ce::test::ScratchDirectory workspace;
    const ce::ReadResult read = ce::checkContractsFile({data, size});
    if (read.error) {
        if (read.error->offset > size || read.error->message.empty()) {
            std::fprintf(stderr, "error at byte %zu of %zu\n", read.error->offset, size);
            std::abort();
        }
        return 0;
    }
    const auto broken =
        ce::test::checkRoundTrip({reinterpret_cast<const char*>(data), size}, workspace.path());
    if (broken) {
        std::fprintf(stderr, "broken promise: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
