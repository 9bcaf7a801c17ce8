// A plain model of the whole encoding, written straight from the file's description and
// sharing no code with the tool, so that tests can check the tool against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce::test {

// The code of one character, 255 for characters outside the table.
int modelCode(char16_t c);

// The bytes of contracts.bin for text (the characters after the mark), or nothing when
// the text's first non-empty line begins with a digit.
std::optional<std::string> modelContractsFile(std::u16string_view text);

// The text's lines with carriage returns dropped and empty lines skipped.
std::vector<std::u16string> modelNonEmptyLines(std::u16string_view text);

}  // namespace ce::test
