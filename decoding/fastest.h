// Choosing which implementation of a hot loop a run takes.
#pragma once

#include <vector>

#include "system/vector_paths.h"

namespace ce {

// The first of the vector implementations (listed fastest first), or the plain one when the
// run is kept to the plain paths or the processor has no vector one. Each is a name and a
// function.
template <typename Implementation>
Implementation fastestOr(const std::vector<Implementation>& vector, Implementation plain) {
    return vectorPathsAllowed() && !vector.empty() ? vector.front() : plain;
}

}  // namespace ce
