// The records that pass between the stages of an encoding run.
//
// The coded text is the one buffer a run owns. Lines and contracts are views into it:
// splitting, grouping and writing never copy a line's codes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/uninitialised_allocator.h"

namespace ce {

// Result of a stage: 0 for success, otherwise the exit status of a failure that has already
// been reported (common/exit_status.h).
using Status = int;

// One character in the tool's own one-byte code.
using Code = std::uint8_t;

// A growable sequence of codes: the whole coded text of a run.
using CodeString = std::vector<Code, UninitialisedAllocator<Code>>;

// One line: where its codes lie in the coded text. 32 bits keep millions of lines small; a
// text longer than maxTextLength is refused before it is read.
struct Line {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    friend bool operator==(const Line&, const Line&) = default;
};

inline constexpr std::uint64_t maxTextLength = UINT32_MAX;

// The lines of a text, in order.
using LineSequence = std::vector<Line>;

// One contract: its name line and the data lines below it. Once built, each line's length
// takes in the field separator that follows its codes in the text.
struct Contract {
    Line name;
    std::span<const Line> dataLines;
};

// The codes of line in text.
inline std::span<const Code> codesOf(std::span<const Code> text, Line line) {
    return text.subspan(line.offset, line.length);
}

}  // namespace ce
