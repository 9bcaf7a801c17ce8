// libFuzzer target: arbitrary bytes as a list for contract-check. The report must be well
// formed, a repaired list checked again must have nothing left to fix, and the list read
// from a file as a check reads it must be the list read whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ce::test::ScratchDirectory workspace;
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    auto broken = ce::test::checkFix(list);
    if (!broken) {
        broken = ce::test::checkReadAsChecked(list, workspace.path());
    }
    if (broken) {
        std::fprintf(stderr, "broken promise: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
