#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "system/memory.h"

namespace ce {

void prepareBuffer(void* start, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    // Whole pages only; a kernel without MADV_POPULATE_WRITE refuses it, which changes
    // nothing.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(page - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#else
    // Headers without it (the browser's, whose WebAssembly memory is committed already):
    // there is nothing to ask for.
    static_cast<void>(start);
    static_cast<void>(size);
#endif
}

}  // namespace ce
