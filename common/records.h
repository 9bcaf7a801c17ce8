// The records that pass between the stages of an encoding run.
//
// The coded text is the one buffer a run owns. Lines and contracts are views into it:
// splitting, grouping and writing never copy a line's codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/uninitialised_allocator.h"

namespace ce {

// Result of a stage: 0 for success, otherwise the exit status of a failure that has already
// been reported (common/exit_status.h).
using Status = int;

// One character in the tool's own one-byte code.
using Code = std::uint8_t;

// What reading learns of a coded text while decoding it, so that splitting needs no pass of
// its own over the text.
struct TextShape {
    std::size_t lineFeeds = 0;
    // A carriage return followed by anything but a line feed. A list with CRLF or LF line
    // ends has none, and then a line only has to leave out a last carriage return.
    bool strayCarriageReturn = false;
    friend bool operator==(const TextShape&, const TextShape&) = default;
};

// A growable sequence of codes: the whole coded text of a run.
struct CodeString : std::vector<Code, UninitialisedAllocator<Code>> {
    using std::vector<Code, UninitialisedAllocator<Code>>::vector;
    // The shape of exactly these codes, where the one who filled them knows it.
    std::optional<TextShape> shape;
};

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

// The contracts of a text, in order, with the totals that the header of contracts.bin
// holds, summed as the contracts are found.
struct ContractSequence : std::vector<Contract> {
    using std::vector<Contract>::vector;
    // Every contract of the text. Building stops at the first one past what the header can
    // count, so that a huge list costs no memory for contracts that cannot be written; the
    // rest are only counted.
    std::uint64_t count = 0;
    // The bytes every contract of the text takes in contracts.bin.
    std::uint64_t bytes = 0;
};

// The codes of line in text.
inline std::span<const Code> codesOf(std::span<const Code> text, Line line) {
    return text.subspan(line.offset, line.length);
}

}  // namespace ce
