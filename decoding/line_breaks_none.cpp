// Processors without vector line break masks use the plain compares alone.
#include "decoding/line_breaks.h"

namespace ce {

std::vector<VectorBreakFinder> vectorBreakFinders() {
    return {};
}

}  // namespace ce
