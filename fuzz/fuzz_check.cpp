// libFuzzer target: arbitrary bytes as a list for contract-check. The report must be well
// formed, and a repaired list checked again must have nothing left to fix.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto broken = ce::test::checkFix({reinterpret_cast<const char*>(data), size});
    if (broken) {
        std::fprintf(stderr, "broken promise: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
