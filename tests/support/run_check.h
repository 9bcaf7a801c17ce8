// The promise of one whole run, checked for any input: a correct contracts.bin exactly when
// the run succeeds, and nothing else left behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ce::test {

// Encodes content as the input file in directory (which holds nothing else) and checks the
// outcome against the model. Returns "" when everything holds, otherwise what did not.
// Console output of the run is discarded.
std::string checkRun(std::string_view content, const std::filesystem::path& directory);

}  // namespace ce::test
