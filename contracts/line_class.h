// Which lines start a contract and which belong to the contract above them.
#pragma once

#include <span>

#include "common/records.h"
#include "decoding/char_table.h"

namespace ce {

// Whether line is a data line: one that begins with any of the ten digits, '8' included.
// An empty line is neither a data line nor a name line.
constexpr bool isDataLine(std::span<const Code> line) {
    return !line.empty() && isDigitCode(line.front());
}

// Whether line is a name line: one that begins with anything but a digit.
constexpr bool isNameLine(std::span<const Code> line) {
    return !line.empty() && !isDigitCode(line.front());
}

}  // namespace ce
