// Finding the line feeds and carriage returns of a coded text 64 codes at a time, for the
// count that reading makes and for the cut that splitting makes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/records.h"

namespace ce {

// Bit i stands for code i of a block of 64.
struct BreakMasks {
    std::uint64_t lineFeeds;
    std::uint64_t carriageReturns;
};

// Fills masks[i] with the masks of the 64 codes at blocks + 64 * i, for each i below count.
// One call covers many blocks, so that the call costs little beside them.
using BreakFinder = void (*)(const Code* blocks, std::size_t count, BreakMasks* masks);

// How many blocks callers hand a finder at a time: 16 KiB of codes, 4 KiB of masks.
inline constexpr std::size_t blocksAtATime = 256;

// One compare per code: the fallback, and the reference every faster finder must agree with.
void breakMasksScalar(const Code* blocks, std::size_t count, BreakMasks* masks);

// Eight codes at a time in 64-bit words, where a processor has no vector compare or a build
// cannot use it (WebAssembly). Little-endian processors only: byte i of a word read from
// memory is code i.
void breakMasksInWords(const Code* blocks, std::size_t count, BreakMasks* masks);

struct VectorBreakFinder {
    const char* name;
    BreakFinder find;
};

// The finders in vector instructions that this processor and build run, fastest first.
std::vector<VectorBreakFinder> vectorBreakFinders();

// The fastest vector finder, or the plain one (named "plain") when CE_FORCE_SCALAR is set or
// there is none. Chosen anew at each call, so that a test sees what a run would take.
VectorBreakFinder chooseBreakFinder();

// The fastest finder a run may use: the one chooseBreakFinder gives at the first call.
BreakFinder breakFinder();

// The masks of the count codes at codes, count at most 64; the bits past count are clear.
BreakMasks breakMasksOfTail(const Code* codes, std::size_t count);

// Builds the shape of a text from its codes, given piece by piece in order.
class ShapeCounter {
  public:
    explicit ShapeCounter(BreakFinder find = breakFinder()) : find_(find) {}
    void add(const Code* codes, std::size_t count);
    // Adds the next 64 codes, or the last count of a text, by their masks.
    void addBlock(BreakMasks masks, std::size_t count = 64) {
        lineFeeds_ += static_cast<std::size_t>(std::popcount(masks.lineFeeds));
        // A carriage return is stray when the code after it is no line feed; the last one
        // of the block waits for the next block's first code. Branch-free: bits gather in
        // strays_ and are tested once at the end.
        const std::uint64_t inside =
            count == 64 ? ~std::uint64_t{0} >> 1 : (std::uint64_t{1} << (count - 1)) - 1;
        strays_ |= (masks.carriageReturns & ~(masks.lineFeeds >> 1) & inside) |
                   (pendingCarriageReturn_ & ~masks.lineFeeds & 1);
        pendingCarriageReturn_ = masks.carriageReturns >> (count - 1) & 1;
    }
    // The shape of all the codes added; a carriage return at the very end is no stray one,
    // as it ends the last line.
    TextShape shape() const { return {lineFeeds_, strays_ != 0}; }

  private:
    BreakFinder find_;
    std::size_t lineFeeds_ = 0;
    std::uint64_t strays_ = 0;                 // not 0 once a stray carriage return is seen
    std::uint64_t pendingCarriageReturn_ = 0;  // 1: the last code added is a carriage return
};

}  // namespace ce
