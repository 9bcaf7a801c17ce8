/*
 * Inflates a raw deflate stream into a caller's string, one piece per call, and holds it to its
 * declared length. next() has feed() hand zlib more input when the last piece is used up, counts
 * the output off left, and once left is zero tries for one more byte, to tell a stream that ends
 * there from one that goes on. end() stores the outcome, which later calls return without touching
 * zlib. A helper computes a CRC-32 over input of any length, in pieces zlib can count.
 */
#include "office/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace ce {

// Lives on the heap because zlib's internal state points back at its z_stream: moving an Inflater
// moves only the pointer, and the stream keeps its address.
struct Inflater::State {
    z_stream stream{};
    bool open = false;
    std::span<const unsigned char> deflated;
    std::uint64_t left = 0;  // of size, still to come
    Inflated result = Inflated::more;

    ~State() {
        if (open) {
            inflateEnd(&stream);
        }
    }

    Inflated end(Inflated inflated) {
        result = inflated;
        return inflated;
    }

    // Hands zlib as much of the input as it counts in its uInt.
    void feed() {
        if (stream.avail_in == 0 && !deflated.empty()) {
            const std::size_t piece =
                std::min<std::size_t>(deflated.size(), std::numeric_limits<uInt>::max());
            stream.next_in = const_cast<Bytef*>(deflated.data());
            stream.avail_in = static_cast<uInt>(piece);
            deflated = deflated.subspan(piece);
        }
    }
};

Inflater::Inflater(std::span<const unsigned char> deflated, std::uint64_t size)
    : state_(std::make_unique<State>()) {
    state_->deflated = deflated;
    state_->left = size;
    // Negative window bits: a raw stream, without zlib's header and checksum, as in a zip.
    state_->open = inflateInit2(&state_->stream, -MAX_WBITS) == Z_OK;
    if (!state_->open) {
        state_->result = Inflated::damaged;
    }
}

Inflater::~Inflater() = default;
Inflater::Inflater(Inflater&&) noexcept = default;
Inflater& Inflater::operator=(Inflater&&) noexcept = default;

Inflated Inflater::next(std::string& out, std::size_t room) {
    State& state = *state_;
    if (state.result != Inflated::more) {
        return state.result;
    }
    z_stream& stream = state.stream;
    // With size 100000 and room 65536, the first call asks for 65536 bytes and the second for the
    // remaining 34464.
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>({state.left, room, std::numeric_limits<uInt>::max()}));
    const std::size_t before = out.size();
    out.resize(before + want);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(want);
    int status = Z_OK;
    // Until the room is full, the stream ends or its input runs out.
    while (stream.avail_out > 0 && status == Z_OK) {
        state.feed();
        const uInt had = stream.avail_in;
        const uInt room = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        // Nothing taken and nothing made: the input ran out before the stream's end, and another
        // round would change nothing.
        if (status == Z_OK && stream.avail_in == had && stream.avail_out == room) {
            status = Z_BUF_ERROR;
        }
    }
    const std::size_t made = want - stream.avail_out;
    out.resize(before + made);
    state.left -= made;
    if (status == Z_STREAM_END) {
        return state.end(state.left == 0 ? Inflated::whole : Inflated::damaged);
    }
    if (status != Z_OK) {
        return state.end(Inflated::damaged);
    }
    if (state.left > 0) {
        return Inflated::more;
    }
    // Full: the stream must end here, which room for one byte more tells.
    unsigned char probe = 0;
    stream.next_out = &probe;
    stream.avail_out = 1;
    // The stream's end marker may still be unread when its last byte is out, so this goes on until
    // the stream ends, fails, yields a byte or has no input left. The probed byte is not added to
    // out. A size of 0 comes here on the first call.
    do {
        state.feed();
        status = inflate(&stream, Z_NO_FLUSH);
    } while (status == Z_OK && stream.avail_out == 1 &&
             (stream.avail_in > 0 || !state.deflated.empty()));
    if (stream.avail_out == 0) {
        return state.end(Inflated::longer);
    }
    return state.end(status == Z_STREAM_END ? Inflated::whole : Inflated::damaged);
}

std::uint32_t crc32Of(std::string_view bytes, std::uint32_t crc) {
    uLong value = crc;
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto piece = static_cast<uInt>(
            std::min<std::size_t>(bytes.size() - at, std::numeric_limits<uInt>::max()));
        value = crc32(value, data + at, piece);
        at += piece;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace ce
