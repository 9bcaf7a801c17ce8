// Turning 16-bit big-endian units into codes, the hot loop of every run.
#pragma once

#include <cstddef>
#include <vector>

#include "common/records.h"
#include "decoding/line_breaks.h"

namespace ce {

// Writes the code of each of the count units at bytes (two bytes each, high byte first) to
// codes, without printing, and adds the codes to shape. Returns whether any unit was
// outside the table.
using UnitDecoder = bool (*)(const unsigned char* bytes, std::size_t count, Code* codes,
                             ShapeCounter& shape);

// The fastest decoder a run may use: the one chooseDecoder gives at the first call.
bool decodeUnits(const unsigned char* bytes, std::size_t count, Code* codes, ShapeCounter& shape);

// One table lookup per unit: the fallback, and the reference every faster decoder must
// agree with.
bool decodeUnitsScalar(const unsigned char* bytes, std::size_t count, Code* codes,
                       ShapeCounter& shape);

struct VectorDecoder {
    const char* name;
    UnitDecoder decode;
};

// The decoders in vector instructions that this processor and build run, fastest first.
std::vector<VectorDecoder> vectorDecoders();

// The fastest vector decoder, or the plain one (named "plain") when CE_FORCE_SCALAR is set or
// there is none. Chosen anew at each call, so that a test sees what a run would take.
VectorDecoder chooseDecoder();

}  // namespace ce
