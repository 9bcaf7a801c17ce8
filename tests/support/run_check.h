// The promise of one whole run, checked for any input: a correct contracts.bin exactly when
// the run succeeds, and nothing else left behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/read_list.h"
#include "repair/catalog.h"

namespace ce::test {

// What texts say in English, a line each, as the text report prints them.
inline std::vector<std::string> englishOf(const std::vector<Text>& texts) {
    std::vector<std::string> said;
    for (const Text& text : texts) {
        said.push_back(wordsOf(text, Language::english));
    }
    return said;
}

// Encodes content as the input file in directory (which holds nothing else) and checks the
// outcome against the model. Returns what did not hold, or nothing when everything did.
// Console output of the run is discarded.
std::optional<std::string> checkRun(std::string_view content,
                                    const std::filesystem::path& directory);

// Checks that contracts, the bytes of a file the reader accepts, come back the same through
// contract-dump --ucs2 and the encoder. Returns what did not hold, or nothing.
std::optional<std::string> checkRoundTrip(std::string_view contracts,
                                          const std::filesystem::path& directory);

// Checks list as contract-check does, then its repair: the report is well formed, and the
// repaired list reads back as written with nothing left to fix; repaired with --columns too,
// a list the encoder takes stays one it takes, and the report on OUT is a fresh check's.
// Returns what did not hold.
std::optional<std::string> checkFix(std::string_view list);

// A list read from its file as a check reads it, a second time where the first read's text
// was not the list's (readsAgain()).
struct ListAsChecked {
    std::string failure;  // why it cannot be opened or read; empty when it can
    std::optional<Encoding> encoding;
    EncodingClue clue;
    std::u32string text;
    bool oddByte = false;
    int reads = 0;
};

ListAsChecked readAsChecked(const std::filesystem::path& path, const ListReading& reading);

// Reads list from a file in directory as a check alone does, taken for UTF-8 until its bytes
// show otherwise: its encoding and text must be those that all its bytes at once give.
// Returns what did not hold.
std::optional<std::string> checkReadAsChecked(std::string_view list,
                                              const std::filesystem::path& directory);

}  // namespace ce::test
