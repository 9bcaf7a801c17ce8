// Reading a whole file into memory, for the tools that check a file as one piece.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"

namespace ce {

struct LoadedFile {
    std::vector<Code> bytes;
    // False when reading a stream stopped before its end, because enough() said so.
    bool whole = true;
    std::string failure;    // why the file could not be read; empty when it was
    bool tooLarge = false;  // ... because it holds more than the limit
};

// Says, from the bytes read so far, how many bytes of a stream are worth reading at all.
using EnoughBytes = std::function<std::uint64_t(std::span<const Code> bytesSoFar)>;

// Reads the file at path, never more than limit bytes of it. A larger regular file is
// refused before reading, a longer stream (a pipe, /dev/zero) once limit bytes have come,
// both with the failure "larger than LIMIT bytes". A stream is read in chunks, and reading
// stops early once it holds what enough (where given) asks for; room for that much is taken
// once enough says it, so that a stream takes no more memory than a file of its size.
LoadedFile loadFile(const std::string& path, std::uint64_t limit, const EnoughBytes& enough = {});

}  // namespace ce
