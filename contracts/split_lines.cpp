// Cutting the coded text into lines, in place.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "app/contract_encoder.h"
#include "decoding/char_table.h"
#include "system/memory.h"

namespace ce {

namespace {

// Drops the carriage returns from the length codes at line, moving the rest to the left;
// returns the new length.
std::size_t dropCarriageReturns(Code* line, std::size_t length) {
    Code* write = static_cast<Code*>(std::memchr(line, carriageReturnCode, length));
    if (!write) {
        return length;
    }
    for (const Code* read = write; read != line + length; ++read) {
        if (*read != carriageReturnCode) {
            *write++ = *read;
        }
    }
    return static_cast<std::size_t>(write - line);
}

struct TextShape {
    std::size_t lineFeeds = 0;
    // A carriage return anywhere but just before a line feed. A list with CRLF or LF line
    // ends has none, and then a line only has to leave out a last carriage return.
    bool strayCarriageReturn = false;
};

// The shape of the length codes at text, which one more code follows. One pass in
// byte-wide blocks, which the compiler turns into vector code: the text is far larger than
// the caches, so each pass over it costs a trip through memory.
TextShape shapeOf(const Code* text, std::size_t length) {
    TextShape shape;
    Code stray = 0;
    for (std::size_t at = 0; at < length;) {
        const std::size_t end = std::min(length, at + 255);
        std::uint8_t block = 0;
        for (; at < end; ++at) {
            block += text[at] == lineFeedCode;
            stray |= (text[at] == carriageReturnCode) & (text[at + 1] != lineFeedCode);
        }
        shape.lineFeeds += block;
    }
    shape.strayCarriageReturn = stray != 0;
    return shape;
}

constexpr std::uint64_t everyByte = 0x0101010101010101;

// Bit 7 of each byte of the result is set where that byte of word is a line feed, and no
// other bit is: the exact form of the zero-byte test, so no carry crosses bytes.
constexpr std::uint64_t lineFeedBits(std::uint64_t word) {
    constexpr std::uint64_t low7 = everyByte * 0x7F;
    const std::uint64_t x = word ^ (everyByte * lineFeedCode);
    return ~(((x & low7) + low7) | x | low7);
}

// The eight codes at p as a word whose lowest byte is the first code.
std::uint64_t wordAt(const Code* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

}  // namespace

Status ContractEncoder::splitLines(CodeString& codes, LineSequence& lines) {
    const std::size_t textLength = codes.size();
    // Every line has a byte after its codes for the separator that building a contract puts
    // there: its line feed, or for the last line this spare code.
    codes.push_back(lineFeedCode);
    Code* const text = codes.data();
    const TextShape shape = shapeOf(text, textLength);
    const bool stray = shape.strayCarriageReturn;
    lines.reserve(lines.size() + shape.lineFeeds + 1);
    prepareBuffer(lines.data(), lines.capacity() * sizeof(Line));
    std::size_t start = 0;
    const auto cutLine = [&](std::size_t end) {
        std::size_t length = end - start;
        if (stray) {
            length = dropCarriageReturns(text + start, length);
        } else if (length > 0 && text[end - 1] == carriageReturnCode) {
            --length;
        }
        lines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)});
        start = end + 1;
    };
    // Eight codes at a time, the line feeds found as bits: far cheaper than a search call
    // per line, for lines of a few dozen codes.
    std::size_t at = 0;
    for (; at + 8 <= textLength; at += 8) {
        for (std::uint64_t feeds = lineFeedBits(wordAt(text + at)); feeds; feeds &= feeds - 1) {
            cutLine(at + static_cast<std::size_t>(std::countr_zero(feeds)) / 8);
        }
    }
    for (; at < textLength; ++at) {
        if (text[at] == lineFeedCode) {
            cutLine(at);
        }
    }
    cutLine(textLength);
    return 0;
}

}  // namespace ce
