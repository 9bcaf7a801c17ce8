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

}  // namespace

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
