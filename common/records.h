// The records that pass between the stages of an encoding run.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

namespace ce {

// Result of a stage: 0 for success, 1 for a failure that has already been reported.
using Status = int;

// One character in the tool's own one-byte code.
using Code = std::uint8_t;

// A growable sequence of codes: the whole coded text, one line, a name or a data line.
// Its memory comes from a resource of the owner's choice, so that a run can keep millions
// of short lines in one arena instead of one heap block each.
using CodeString = std::pmr::vector<Code>;

// The lines of a text. Lines made in place in it take their memory from its resource.
using LineSequence = std::pmr::vector<CodeString>;

// One contract: its name line and the data lines below it, each ended by the field separator.
struct Contract {
    CodeString name;
    std::vector<CodeString> dataLines;
};

}  // namespace ce
