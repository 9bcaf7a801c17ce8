// The members of a zip archive held in memory, the container of every Office file read here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "office/inflate.h"

namespace ce {

// The most a member may inflate to, and how many times its compressed size: past either, it
// is taken for a zip bomb and refused before it is inflated. Below smallMember the ratio does
// not count, as a short part of repeated tags may well come to more than 100 times.
inline constexpr std::uint64_t maxMemberSize = std::uint64_t{1} << 30;
inline constexpr std::uint64_t maxInflationRatio = 100;
inline constexpr std::uint64_t smallMember = std::uint64_t{1} << 20;

struct ZipMember {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeader = 0;  // the offset of its local header
};

enum class ZipProblem { none, damaged, encrypted, tooLarge };

// Integers least significant byte first, as a zip writes them, and as the readers' stages
// pass lengths to each other: the size bytes at at, which the caller has checked are there,
// and a number of four bytes read or appended.
std::uint64_t littleEndian(std::span<const unsigned char> bytes, std::size_t at, std::size_t size);
// The stages pass a length or two with each cell and item: these two are inline.
inline std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}
// Writes number's four bytes at out, and moves out past them.
inline void putLittleEndian32(std::uint32_t number, char*& out) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
        *out++ = static_cast<char>((number >> shift) & 0xFF);
    }
}
inline void appendLittleEndian32(std::uint32_t number, std::string& out) {
    char bytes[4];
    char* at = bytes;
    putLittleEndian32(number, at);
    out.append(bytes, sizeof bytes);
}

class ZipArchive;

// A member's bytes as they inflate, piece by piece, so that they need not all be held.
class ZipStream {
  public:
    enum class Piece { more, end, failed };

    // Appends at most room more of its bytes to out: more while some remain, end after the
    // last, when they have come to its size and match its CRC; failed, with failure() saying
    // why, when it is damaged. After end or failed, the same again. It touches nothing of
    // its archive but the bytes, so that it may be read on a thread of its own.
    Piece read(std::string& out, std::size_t room);

    // Of a stream that failed: what is wrong with its member, a damage (ZipProblem::damaged).
    const std::string& failure() const { return failure_; }

    // What the member comes to, as the directory says.
    std::uint64_t size() const { return member_->size; }

  private:
    friend class ZipArchive;
    ZipStream(const ZipMember& member, std::span<const unsigned char> data);

    Piece fail(std::string reason);

    const ZipMember* member_;
    std::span<const unsigned char> stored_;  // what is left of a member stored as it is
    std::optional<Inflater> inflater_;       // of a deflated member
    std::uint32_t crc_ = 0;                  // of the bytes so far
    Piece last_ = Piece::more;
    std::string failure_;
};

class ZipArchive {
  public:
    // Reads the central directory of bytes, which must outlive the archive. False when there
    // is none or it is damaged; problem() and failure() then say why.
    bool open(std::span<const unsigned char> bytes);

    // The member named name, in any case of its ASCII letters (as Office names parts), or
    // nothing.
    const ZipMember* find(std::string_view name) const;

    // The member's bytes, inflated and checked against its CRC; nothing, with problem() and
    // failure() saying why, when it is encrypted, damaged or too large. All the members read
    // from one archive come to maxMemberSize at most.
    std::optional<std::string> read(const ZipMember& member);

    // The member's bytes as they inflate; nothing, with problem() and failure() saying why,
    // when it is encrypted or too large, or its data is not there.
    std::optional<ZipStream> stream(const ZipMember& member);

    const std::vector<ZipMember>& members() const { return members_; }
    ZipProblem problem() const { return problem_; }
    const std::string& failure() const { return failure_; }

  private:
    bool fail(ZipProblem problem, std::string reason);
    bool readDirectory(std::uint64_t offset, std::uint64_t size, std::uint64_t count);

    std::span<const unsigned char> bytes_;
    std::vector<ZipMember> members_;
    std::uint64_t inflated_ = 0;  // what read has handed out so far
    ZipProblem problem_ = ZipProblem::none;
    std::string failure_;
};

}  // namespace ce
