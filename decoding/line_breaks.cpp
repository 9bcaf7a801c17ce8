#include "decoding/line_breaks.h"

#include <bit>
#include <cstring>

#include "decoding/char_table.h"
#include "system/vector_paths.h"

namespace ce {

BreakMasks breakMasksScalar(const Code* block) {
    BreakMasks masks{0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        masks.lineFeeds |= std::uint64_t{block[i] == lineFeedCode} << i;
        masks.carriageReturns |= std::uint64_t{block[i] == carriageReturnCode} << i;
    }
    return masks;
}

BreakFinder breakFinder() {
    static const BreakFinder fastest = [] {
        const std::vector<VectorBreakFinder> finders = vectorBreakFinders();
        return vectorPathsAllowed() && !finders.empty() ? finders.front().find : breakMasksScalar;
    }();
    return fastest;
}

BreakMasks breakMasksOfTail(const Code* codes, std::size_t count) {
    // No line break code: the bits past count stay clear.
    Code block[64] = {};
    std::memcpy(block, codes, count);
    return breakMasksScalar(block);
}

void ShapeCounter::add(const Code* codes, std::size_t count) {
    std::size_t at = 0;
    for (; at + 64 <= count; at += 64) {
        addBlock(find_(codes + at), 64);
    }
    if (at < count) {
        addBlock(breakMasksOfTail(codes + at, count - at), count - at);
    }
}

void ShapeCounter::addBlock(BreakMasks masks, std::size_t count) {
    shape_.lineFeeds += static_cast<std::size_t>(std::popcount(masks.lineFeeds));
    // A carriage return is stray when the code after it is no line feed; the last one of
    // the block waits for the next block's first code.
    const std::uint64_t followedByLineFeed = masks.lineFeeds >> 1;
    const std::uint64_t inside =
        count == 64 ? ~std::uint64_t{0} >> 1 : (std::uint64_t{1} << (count - 1)) - 1;
    const bool strayAtJoin = pendingCarriageReturn_ && (masks.lineFeeds & 1) == 0;
    shape_.strayCarriageReturn |=
        strayAtJoin || (masks.carriageReturns & ~followedByLineFeed & inside) != 0;
    pendingCarriageReturn_ = (masks.carriageReturns >> (count - 1) & 1) != 0;
}

}  // namespace ce
