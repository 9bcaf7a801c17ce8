#include "office/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace ce {

Inflated inflateRaw(std::span<const unsigned char> deflated, std::size_t size, std::string& out) {
    // zlib counts in uInt; the zip reader hands no member that large.
    if (deflated.size() > std::numeric_limits<uInt>::max() ||
        size >= std::numeric_limits<uInt>::max()) {
        return Inflated::longer;
    }
    out.resize(size);
    z_stream stream{};
    // Negative window bits: a raw stream, without zlib's header and checksum, as in a zip.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return Inflated::damaged;
    }
    stream.next_in = const_cast<Bytef*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(size);
    int status = inflate(&stream, Z_FINISH);
    if (status == Z_BUF_ERROR && stream.avail_out == 0) {
        // Full: the stream must end here, which room for one byte more tells.
        unsigned char probe = 0;
        stream.next_out = &probe;
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        if (stream.avail_out == 0) {
            inflateEnd(&stream);
            return Inflated::longer;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.total_out == size ? Inflated::whole : Inflated::damaged;
}

std::uint32_t crc32Of(std::string_view bytes) {
    uLong crc = crc32(0, nullptr, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto piece = static_cast<uInt>(
            std::min<std::size_t>(bytes.size() - at, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data + at, piece);
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace ce
