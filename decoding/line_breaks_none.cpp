// Processors without vector line break masks, and WebAssembly, compare 64-bit words where
// they are little-endian, and use the plain compares alone where not.
#include <bit>

#include "decoding/line_breaks.h"

namespace ce {

std::vector<VectorBreakFinder> vectorBreakFinders() {
    if constexpr (std::endian::native == std::endian::little) {
        return {{"64-bit words", breakMasksInWords}};
    }
    return {};
}

}  // namespace ce
