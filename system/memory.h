// Hints to the operating system about the few large buffers of a run.
#pragma once

#include <cstddef>

namespace ce {

// Maps the untouched buffer of size bytes at start in one call, where the system can: a
// run fills a buffer of half the list's size once, and page by page the faults cost more
// than the filling.
void prepareBuffer(void* start, std::size_t size);

}  // namespace ce
