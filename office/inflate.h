// The deflate streams of a zip archive's members, inflated by zlib.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ce {

enum class Inflated { more, whole, damaged, longer };

// Inflates a raw deflate stream piece by piece, never past size, the length the stream must
// come to.
class Inflater {
  public:
    // deflated must outlive the inflater.
    Inflater(std::span<const unsigned char> deflated, std::uint64_t size);
    ~Inflater();
    Inflater(Inflater&&) noexcept;
    Inflater& operator=(Inflater&&) noexcept;

    // Appends at most room more bytes of the stream to out: more while it goes on, whole
    // when it has ended at size, longer when it would come to more, damaged when it ends
    // short of size or breaks deflate's rules. After any but more, the same again.
    Inflated next(std::string& out, std::size_t room);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The CRC-32 of bytes, as a zip archive keeps it for each member, going on from crc, the CRC
// of the bytes before them.
std::uint32_t crc32Of(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace ce
