// Every line break finder a test checks.
#pragma once

#include <vector>

#include "decoding/line_breaks.h"

namespace ce::test {

// The plain finder first, then every vector one this processor has.
inline std::vector<VectorBreakFinder> everyBreakFinder() {
    std::vector<VectorBreakFinder> finders{{"plain", breakMasksScalar}};
    for (const VectorBreakFinder& finder : vectorBreakFinders()) {
        finders.push_back(finder);
    }
    return finders;
}

}  // namespace ce::test
