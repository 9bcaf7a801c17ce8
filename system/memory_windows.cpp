#include "system/memory.h"

namespace ce {

void prepareBuffer(void*, std::size_t) {}

}  // namespace ce
