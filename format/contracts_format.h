// The contracts file, read by a program outside this tool; its layout is exact to the byte.
//
//   file       = magic size count contract{count}
//   magic      = 0x70 0x62                       ; "pb"
//   size       = u32le                           ; length of the whole file, header included
//   count      = u16le                           ; number of contracts
//   contract   = name dataLine* 0x01
//   name       = code+ 0x00                      ; the name line
//   dataLine   = code+ 0x00                      ; one line that begins with a digit
//   code       = any table code but 2 and 3 (line breaks end lines, they are in none),
//                or 255 for a character outside the table
//
// No padding, alignment or checksum. The table never yields 0x00 or 0x01, so they only
// ever mark ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/records.h"

namespace ce {

inline constexpr std::array<Code, 2> magic = {0x70, 0x62};  // "pb"
inline constexpr std::size_t headerSize = 8;
// The count is a 16-bit field, the size a 32-bit field.
inline constexpr std::uint64_t maxContracts = 0xFFFF;
inline constexpr std::uint64_t maxFileSize = 0xFFFFFFFF;

// Ends every name and data line.
inline constexpr Code fieldSeparator = 0x00;
// Ends every contract.
inline constexpr Code contractTerminator = 0x01;

// The bytes of the file: headerSize, then per contract the bytes of each of its lines and
// one terminator.
inline constexpr std::uint64_t terminatorBytes = 1;

// The bytes of a line of the given number of codes: the codes and a separator.
constexpr std::uint64_t lineBytes(std::uint64_t codes) {
    return codes + 1;
}

struct Header {
    std::uint32_t size;
    std::uint16_t count;
};

// The header's bytes, integers little-endian.
constexpr std::array<Code, headerSize> encodeHeader(Header header) {
    return {magic[0],
            magic[1],
            static_cast<Code>(header.size),
            static_cast<Code>(header.size >> 8),
            static_cast<Code>(header.size >> 16),
            static_cast<Code>(header.size >> 24),
            static_cast<Code>(header.count),
            static_cast<Code>(header.count >> 8)};
}

// The size and count fields of the first headerSize bytes; the magic is not looked at.
constexpr Header decodeHeader(std::span<const Code, headerSize> bytes) {
    return {static_cast<std::uint32_t>(bytes[2] | bytes[3] << 8 | bytes[4] << 16 |
                                       std::uint32_t{bytes[5]} << 24),
            static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8)};
}

}  // namespace ce
