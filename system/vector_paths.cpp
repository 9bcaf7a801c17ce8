/*
 * Answers from the environment whether vector code may run, caching nothing.
 */
#include "system/vector_paths.h"

#include <cstdlib>

namespace ce {

bool vectorPathsAllowed() {
    return std::getenv("CE_FORCE_SCALAR") == nullptr;
}

}  // namespace ce
