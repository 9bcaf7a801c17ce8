// libFuzzer target: arbitrary bytes as the input file of a whole run, decoding to writing.
// Any broken promise aborts with what broke; save the input in fuzz/regressions/ under a
// name that says what it found, and the unit tests replay it from then on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ce::test::ScratchDirectory workspace;
    const auto broken =
        ce::test::checkRun({reinterpret_cast<const char*>(data), size}, workspace.path());
    if (broken) {
        std::fprintf(stderr, "broken promise: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
