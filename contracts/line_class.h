// Which lines start a contract and which belong to the contract above them.
#pragma once

#include <span>
#include <string_view>

#include "common/records.h"
#include "decoding/char_table.h"

namespace ce {

// What a line is to the encoder, from its first code alone: a data line begins with any of the
// ten digits, '8' included, a name line with anything else; an empty line is neither.
enum class LineClass { empty, name, data };

constexpr LineClass classOf(std::span<const Code> line) {
    return line.empty()                ? LineClass::empty
           : isDigitCode(line.front()) ? LineClass::data
                                       : LineClass::name;
}

// The class of a line of characters, as the encoder gives it once it has coded them: for the
// check and the repair, which read a list as characters.
constexpr LineClass classOf(std::u32string_view line) {
    if (line.empty()) {
        return LineClass::empty;
    }
    const Code first = codeOfCharacter(line.front());
    return classOf(std::span<const Code>(&first, 1));
}

constexpr bool isDataLine(std::span<const Code> line) {
    return classOf(line) == LineClass::data;
}

constexpr bool isNameLine(std::span<const Code> line) {
    return classOf(line) == LineClass::name;
}

}  // namespace ce
