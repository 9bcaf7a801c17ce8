// Turning 16-bit big-endian units into codes, the hot loop of every run.
#pragma once

#include <cstddef>

#include "common/records.h"

namespace ce {

// Writes the code of each of the count units at bytes (two bytes each, high byte first) to
// codes, without printing. Returns whether any unit was outside the table.
using UnitDecoder = bool (*)(const unsigned char* bytes, std::size_t count, Code* codes);

// The fastest decoder this processor runs.
bool decodeUnits(const unsigned char* bytes, std::size_t count, Code* codes);

// One table lookup per unit: the fallback, and the reference every faster decoder must
// agree with.
bool decodeUnitsScalar(const unsigned char* bytes, std::size_t count, Code* codes);

// A decoder in vector instructions (AVX2), or nullptr where the processor or the build
// has none.
UnitDecoder vectorDecoder();

}  // namespace ce
