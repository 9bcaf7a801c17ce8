// libFuzzer target: arbitrary bytes as an Office file, as the parts of one, and as XML. The
// readers must not crash, and what they read must be well formed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/office_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto broken = ce::test::checkOfficeReading({reinterpret_cast<const char*>(data), size});
    if (broken) {
        std::fprintf(stderr, "broken promise: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
