#include "system/vector_paths.h"

#include <cstdlib>

namespace ce {

bool vectorPathsAllowed() {
    static const bool allowed = std::getenv("CE_FORCE_SCALAR") == nullptr;
    return allowed;
}

}  // namespace ce
