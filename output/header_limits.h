// What the header of contracts.bin can hold.
#pragma once

#include <cstdint>
#include <ostream>

#include "common/records.h"

namespace ce {

// Reports on out and fails when count contracts or a file of size bytes do not fit.
Status checkHeaderLimits(std::uint64_t count, std::uint64_t size, std::ostream& out);

}  // namespace ce
