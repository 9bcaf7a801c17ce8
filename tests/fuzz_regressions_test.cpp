// Every input the fuzz target starts from or has ever found a fault with, run through the
// same check as in the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/run_check.h"

namespace ce {
namespace {

namespace fs = std::filesystem;

void replayAll(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename() == "README.md") {
            continue;
        }
        const test::ScratchDirectory dir;
        EXPECT_EQ(test::checkRun(*test::readFile(entry.path()), dir.path()), "")
            << entry.path().filename();
    }
}

TEST(FuzzInputs, SeedCorpus) {
    replayAll(fs::path(CE_FUZZ_DIR) / "corpus");
}

TEST(FuzzInputs, Regressions) {
    replayAll(fs::path(CE_FUZZ_DIR) / "regressions");
}

}  // namespace
}  // namespace ce
