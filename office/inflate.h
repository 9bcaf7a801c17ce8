// The deflate streams of a zip archive's members, inflated by zlib.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ce {

enum class Inflated { whole, damaged, longer };

// Inflates deflated, a raw deflate stream, into out, which it sizes to size, the length the
// stream must come to: longer when it would come to more, damaged when it ends short of size
// or breaks deflate's rules. It never holds more than size.
Inflated inflateRaw(std::span<const unsigned char> deflated, std::size_t size, std::string& out);

// The CRC-32 of bytes, as a zip archive keeps it for each member.
std::uint32_t crc32Of(std::string_view bytes);

}  // namespace ce
