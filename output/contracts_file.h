// The fixed parts of contracts.bin; the whole layout is the grammar in write_contracts.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/records.h"

namespace ce {

inline constexpr std::array<Code, 2> magic = {0x70, 0x62};  // "pb"
inline constexpr std::size_t headerSize = 8;
// The count is a 16-bit field, the size a 32-bit field.
inline constexpr std::uint64_t maxContracts = 0xFFFF;
inline constexpr std::uint64_t maxFileSize = 0xFFFFFFFF;

// Reports and fails when count contracts or a file of size bytes do not fit the header.
Status checkHeaderLimits(std::uint64_t count, std::uint64_t size);

}  // namespace ce
