/*
 * Finds a zip archive's central directory from the end of the bytes, lists its entries as members
 * and hands out a member's data, whole or piece by piece. Opening comes first, as it sets the
 * bytes and members the rest works on. A stream is made for a member once its flags, sizes and
 * local header have passed, and reading whole goes through such a stream. The archive keeps the
 * total of the sizes granted, while each stream keeps its own CRC and outcome.
 */
#include "office/zip.h"

#include <algorithm>

#include "office/inflate.h"

namespace ce {

namespace {

// The marks are as u32 gives them: 50 4B 03 04 in the file, least significant byte first, is
// 0x04034B50.
constexpr std::uint32_t localHeaderMark = 0x04034B50;
constexpr std::uint32_t directoryEntryMark = 0x02014B50;
constexpr std::uint32_t directoryEndMark = 0x06054B50;
constexpr std::uint32_t zip64EndMark = 0x06064B50;
constexpr std::uint32_t zip64LocatorMark = 0x07064B50;
constexpr std::size_t directoryEndSize = 22;
constexpr std::size_t directoryEntrySize = 46;
constexpr std::size_t localHeaderSize = 30;
constexpr std::uint16_t encryptedFlag = 1;
constexpr std::uint16_t stored = 0;
constexpr std::uint16_t deflated = 8;

std::uint16_t u16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(littleEndian(bytes, at, 2));
}

std::uint32_t u32(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(littleEndian(bytes, at, 4));
}

std::uint64_t u64(std::span<const unsigned char> bytes, std::size_t at) {
    return littleEndian(bytes, at, 8);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal is given only the start of b and would read
    // past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// The sizes and offset that a ZIP64 extra field holds for the fields of an entry that are
// all ones; false when it lacks one of them.
bool readZip64Extra(std::span<const unsigned char> extra, ZipMember& member, bool sizeFull,
                    bool compressedFull, bool offsetFull) {
    // Each extra field is an id and a length, two bytes each, and then its data. A length that
    // runs past the end fails the entry even when no value is needed from here.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = u16(extra, at);
        const std::size_t length = u16(extra, at + 2);
        if (at + 4 + length > extra.size()) {
            return false;
        }
        if (id == 0x0001) {
            const std::span<const unsigned char> field = extra.subspan(at + 4, length);
            std::size_t next = 0;
            // The field holds only the values whose 32-bit place was all ones, packed in this
            // order. With size and offset full but not the compressed size, size is read at 0 and
            // the offset at 8, so next moves on only for a value taken.
            for (auto [full, value] : {std::pair{sizeFull, &member.size},
                                       std::pair{compressedFull, &member.compressedSize},
                                       std::pair{offsetFull, &member.localHeader}}) {
                if (full) {
                    if (next + 8 > field.size()) {
                        return false;
                    }
                    *value = u64(field, next);
                    next += 8;
                }
            }
            return true;
        }
        at += 4 + length;
    }
    return !sizeFull && !compressedFull && !offsetFull;
}

}  // namespace

std::uint64_t littleEndian(std::span<const unsigned char> bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    // Goes from the last byte to the first, so that the most significant is shifted furthest: 34
    // 12 gives 0x12, then 0x1234.
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

// Returns false so that open and readDirectory can fail in one statement. A later success does not
// clear what is set here, so problem() and failure() count only after a call that failed.
bool ZipArchive::fail(ZipProblem problem, std::string reason) {
    problem_ = problem;
    failure_ = std::move(reason);
    return false;
}

bool ZipArchive::open(std::span<const unsigned char> bytes) {
    bytes_ = bytes;
    members_.clear();
    // The end record is the last thing in the file, followed only by a comment of at most
    // 65535 bytes.
    if (bytes.size() < directoryEndSize) {
        return fail(ZipProblem::damaged, "too short for a zip archive");
    }
    const std::size_t lowest = bytes.size() - std::min<std::size_t>(bytes.size(), 65535 + 22);
    std::optional<std::size_t> end;
    // Tries places from the last where a whole record fits down to lowest, itself included: in
    // 1000 bytes, from 978 to 0.
    for (std::size_t at = bytes.size() - directoryEndSize + 1; at-- > lowest;) {
        // The mark may turn up by chance, in the comment for instance, so a place counts only if
        // the comment length read there stays within the file.
        if (u32(bytes, at) == directoryEndMark &&
            at + directoryEndSize + u16(bytes, at + 20) <= bytes.size()) {
            end = at;
            break;
        }
    }
    if (!end) {
        return fail(ZipProblem::damaged, "no central directory at its end: cut short or damaged");
    }
    std::uint64_t count = u16(bytes, *end + 10);
    std::uint64_t size = u32(bytes, *end + 12);
    std::uint64_t offset = u32(bytes, *end + 16);
    if (u16(bytes, *end + 4) != 0 || u16(bytes, *end + 6) != 0) {
        return fail(ZipProblem::damaged, "an archive split over several disks");
    }
    // One field at its largest value is enough to turn to the ZIP64 record, whose 64-bit values
    // then replace all three.
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
        // A ZIP64 archive: its end record, which a locator just before this one points to.
        if (*end < 20 || u32(bytes, *end - 20) != zip64LocatorMark) {
            return fail(ZipProblem::damaged, "a ZIP64 end record not found");
        }
        const std::uint64_t at = u64(bytes, *end - 20 + 8);
        if (at > bytes.size() - 56 || u32(bytes, at) != zip64EndMark) {
            return fail(ZipProblem::damaged, "a ZIP64 end record not found");
        }
        count = u64(bytes, at + 32);
        size = u64(bytes, at + 40);
        offset = u64(bytes, at + 48);
    }
    return readDirectory(offset, size, count);
}

bool ZipArchive::readDirectory(std::uint64_t offset, std::uint64_t size, std::uint64_t count) {
    // Subtracts once offset is known to be in range, as offset + size could wrap. Bounding count
    // by the smallest entry refuses an absurd one at once: 100 bytes hold at most 2 entries of 46.
    if (offset > bytes_.size() || size > bytes_.size() - offset ||
        count > size / directoryEntrySize) {
        return fail(ZipProblem::damaged, "a central directory past the end of the file");
    }
    const std::span<const unsigned char> directory = bytes_.subspan(offset, size);
    for (std::size_t at = 0; members_.size() < count;) {
        if (at + directoryEntrySize > directory.size() ||
            u32(directory, at) != directoryEntryMark) {
            return fail(ZipProblem::damaged, "a damaged entry in the central directory");
        }
        const std::size_t nameLength = u16(directory, at + 28);
        const std::size_t extraLength = u16(directory, at + 30);
        const std::size_t commentLength = u16(directory, at + 32);
        const std::size_t next = at + directoryEntrySize + nameLength + extraLength + commentLength;
        if (next > directory.size()) {
            return fail(ZipProblem::damaged, "a damaged entry in the central directory");
        }
        ZipMember member;
        member.flags = u16(directory, at + 8);
        member.method = u16(directory, at + 10);
        member.crc = u32(directory, at + 16);
        member.compressedSize = u32(directory, at + 20);
        member.size = u32(directory, at + 24);
        member.localHeader = u32(directory, at + 42);
        const auto* name =
            reinterpret_cast<const char*>(directory.data() + at + directoryEntrySize);
        member.name.assign(name, nameLength);
        // The 32-bit values are already in member, so the ZIP64 field overwrites just those that
        // are all ones.
        if (!readZip64Extra(directory.subspan(at + directoryEntrySize + nameLength, extraLength),
                            member, member.size == 0xFFFFFFFF, member.compressedSize == 0xFFFFFFFF,
                            member.localHeader == 0xFFFFFFFF)) {
            return fail(ZipProblem::damaged, member.name + ": a damaged ZIP64 field");
        }
        members_.push_back(std::move(member));
        at = next;
    }
    return true;
}

// Goes in directory order, so of several members with the same name the first is found. The
// pointer is into members_ and is good until the next open.
const ZipMember* ZipArchive::find(std::string_view name) const {
    const auto found = std::find_if(members_.begin(), members_.end(), [&](const ZipMember& member) {
        return sameName(member.name, name);
    });
    return found == members_.end() ? nullptr : &*found;
}

std::optional<ZipStream> ZipArchive::stream(const ZipMember& member) {
    // Asked before the method, so that an encrypted member is reported as encrypted whatever its
    // method says.
    if (member.flags & encryptedFlag) {
        fail(ZipProblem::encrypted, member.name + " is encrypted");
        return std::nullopt;
    }
    if (member.method != stored && member.method != deflated) {
        fail(ZipProblem::damaged, member.name + " is compressed by a method other than deflate");
        return std::nullopt;
    }
    // Refused before a byte is inflated: what the directory says it comes to must be within
    // the limits, and then inflating stops where the directory says.
    const bool pastRatio =
        member.size > smallMember && member.compressedSize <= (member.size - 1) / maxInflationRatio;
    // inflated_ grows only by sizes that passed here, so the subtraction cannot wrap. A ratio of
    // exactly 100 passes: 2000000 bytes are accepted from 20000 but refused from 19999, which is
    // 1999999 / 100 rounded down.
    if (member.size > maxMemberSize - inflated_ || pastRatio) {
        fail(ZipProblem::tooLarge, member.name + " inflates to " + std::to_string(member.size) +
                                       " bytes from " + std::to_string(member.compressedSize));
        return std::nullopt;
    }
    const std::uint64_t local = member.localHeader;
    if (local > bytes_.size() || bytes_.size() - local < localHeaderSize ||
        u32(bytes_, local) != localHeaderMark) {
        fail(ZipProblem::damaged, member.name + ": its local header is missing");
        return std::nullopt;
    }
    // The lengths of the name and extra field are the local header's own, as they may differ from
    // the directory's. The sizes stay the directory's, since a local header may leave them zero
    // and have them follow the data.
    const std::uint64_t start =
        local + localHeaderSize + u16(bytes_, local + 26) + u16(bytes_, local + 28);
    if (start > bytes_.size() || member.compressedSize > bytes_.size() - start) {
        fail(ZipProblem::damaged, member.name + " goes on past the end of the file");
        return std::nullopt;
    }
    // Reading a stored member does not compare its length with size, so the two are settled as
    // equal here.
    if (member.method == stored && member.compressedSize != member.size) {
        fail(ZipProblem::damaged, member.name + ": stored, but its two sizes differ");
        return std::nullopt;
    }
    // Charged in full when the stream is handed out: one that is abandoned or fails still counts,
    // and so does each further stream of the same member.
    inflated_ += member.size;
    return ZipStream(member, bytes_.subspan(start, member.compressedSize));
}

std::optional<std::string> ZipArchive::read(const ZipMember& member) {
    std::optional<ZipStream> stream = this->stream(member);
    if (!stream) {
        return std::nullopt;
    }
    // All of it in one piece, in room made for it at once.
    std::string content;
    content.reserve(member.size);
    ZipStream::Piece piece = stream->read(content, member.size);
    while (piece == ZipStream::Piece::more) {
        piece = stream->read(content, member.size);
    }
    if (piece == ZipStream::Piece::failed) {
        fail(ZipProblem::damaged, stream->failure());
        return std::nullopt;
    }
    return content;
}

// The stream keeps a pointer to member, not a copy, so the archive must stay in place and not be
// opened again while the stream is used.
ZipStream::ZipStream(const ZipMember& member, std::span<const unsigned char> data)
    : member_(&member) {
    if (member.method == stored) {
        stored_ = data;
    } else {
        inflater_.emplace(data, member.size);
    }
}

ZipStream::Piece ZipStream::fail(std::string reason) {
    failure_ = member_->name + reason;
    return last_ = Piece::failed;
}

ZipStream::Piece ZipStream::read(std::string& out, std::size_t room) {
    if (last_ != Piece::more) {
        return last_;
    }
    // out may already hold earlier pieces; only what is added from here on goes into the CRC.
    const std::size_t before = out.size();
    Inflated inflated = Inflated::whole;
    if (inflater_) {
        inflated = inflater_->next(out, room);
    } else {
        const std::size_t piece = std::min(room, stored_.size());
        out.append(reinterpret_cast<const char*>(stored_.data()), piece);
        stored_ = stored_.subspan(piece);
        inflated = stored_.empty() ? Inflated::whole : Inflated::more;
    }
    if (inflated == Inflated::longer) {
        return fail(" inflates to more than its size");
    }
    if (inflated == Inflated::damaged) {
        return fail(": its deflate stream is damaged");
    }
    // Carries the CRC on from piece to piece. It comes before the return for more, or the bytes of
    // that piece would be left out.
    crc_ = crc32Of(std::string_view(out).substr(before), crc_);
    if (inflated == Inflated::more) {
        return Piece::more;
    }
    // Known only after the last byte, so pieces handed out earlier may belong to a member that
    // fails here; a caller can rely on them only once it gets end.
    if (crc_ != member_->crc) {
        return fail(": its CRC does not match");
    }
    return last_ = Piece::end;
}

}  // namespace ce
