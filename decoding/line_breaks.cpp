#include "decoding/line_breaks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "decoding/char_table.h"
#include "decoding/fastest.h"

namespace ce {

namespace {

BreakMasks masksOf(const Code* block) {
    BreakMasks masks{0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        masks.lineFeeds |= std::uint64_t{block[i] == lineFeedCode} << i;
        masks.carriageReturns |= std::uint64_t{block[i] == carriageReturnCode} << i;
    }
    return masks;
}

// Bit i is set where byte i of word is code: exactly, where the quicker test for a zero byte
// also marks the bytes after one.
std::uint64_t bytesEqual(std::uint64_t word, Code code) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t differ = word ^ (0x0101010101010101 * code);  // 0 where equal
    // The high bit of each byte, set where the byte of differ is not 0, with no carry out of
    // it; kept where it is clear.
    const std::uint64_t equal = ~((((differ & low7) + low7) | differ) | low7);
    return (equal * 0x0002040810204081) >> 56;  // the high bits gathered into the low byte
}

}  // namespace

void breakMasksInWords(const Code* blocks, std::size_t count, BreakMasks* masks) {
    for (std::size_t i = 0; i < count; ++i) {
        BreakMasks block{0, 0};
        for (unsigned word = 0; word < 8; ++word) {
            std::uint64_t codes;
            std::memcpy(&codes, blocks + 64 * i + 8 * word, sizeof codes);
            block.lineFeeds |= bytesEqual(codes, lineFeedCode) << 8 * word;
            block.carriageReturns |= bytesEqual(codes, carriageReturnCode) << 8 * word;
        }
        masks[i] = block;
    }
}

void breakMasksScalar(const Code* blocks, std::size_t count, BreakMasks* masks) {
    for (std::size_t i = 0; i < count; ++i) {
        masks[i] = masksOf(blocks + 64 * i);
    }
}

VectorBreakFinder chooseBreakFinder() {
    return fastestOr(vectorBreakFinders(), {"plain", breakMasksScalar});
}

BreakFinder breakFinder() {
    static const BreakFinder fastest = chooseBreakFinder().find;
    return fastest;
}

BreakMasks breakMasksOfTail(const Code* codes, std::size_t count) {
    // No line break code: the bits past count stay clear.
    Code block[64] = {};
    std::memcpy(block, codes, count);
    return masksOf(block);
}

void ShapeCounter::add(const Code* codes, std::size_t count) {
    BreakMasks masks[blocksAtATime];
    std::size_t at = 0;
    while (count - at >= 64) {
        const std::size_t blocks = std::min(blocksAtATime, (count - at) / 64);
        find_(codes + at, blocks, masks);
        for (std::size_t i = 0; i < blocks; ++i) {
            addBlock(masks[i], 64);
        }
        at += 64 * blocks;
    }
    if (at < count) {
        addBlock(breakMasksOfTail(codes + at, count - at), count - at);
    }
}

}  // namespace ce
