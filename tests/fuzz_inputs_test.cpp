// Every input the fuzz targets start from or have ever found a fault with, run through the
// same check as in the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/office_check.h"
#include "support/run_check.h"

namespace ce {
namespace {

namespace fs = std::filesystem;

using Check = std::optional<std::string> (*)(std::string_view, const fs::path&);

// A folder that is missing would check nothing, so it fails; files whose names begin with a
// dot only keep a folder in git.
void replayAll(const fs::path& directory, Check check) {
    ASSERT_TRUE(fs::is_directory(directory)) << directory << " is missing";
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with(".")) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        const test::ScratchDirectory dir;
        EXPECT_EQ(check(*test::readFile(entry.path()), dir.path()), std::nullopt);
    }
}

const fs::path fuzzDirectory = CE_FUZZ_DIR;

TEST(FuzzInputs, EncodeSeedsAndRegressions) {
    replayAll(fuzzDirectory / "corpus" / "fuzz_encode", test::checkRun);
    replayAll(fuzzDirectory / "regressions" / "fuzz_encode", test::checkRun);
}

TEST(FuzzInputs, ReadSeedsAndRegressionsComeBackThroughUcs2) {
    replayAll(fuzzDirectory / "corpus" / "fuzz_read", test::checkRoundTrip);
    replayAll(fuzzDirectory / "regressions" / "fuzz_read", test::checkRoundTrip);
}

TEST(FuzzInputs, CheckSeedsAndRegressionsFixToNothingLeftAndReadAsWhole) {
    const auto checkFix = [](std::string_view list, const fs::path& directory) {
        const auto broken = test::checkFix(list);
        return broken ? broken : test::checkReadAsChecked(list, directory);
    };
    replayAll(fuzzDirectory / "corpus" / "fuzz_check", checkFix);
    replayAll(fuzzDirectory / "regressions" / "fuzz_check", checkFix);
}

TEST(FuzzInputs, OfficeSeedsAndRegressionsReadWellFormed) {
    const auto checkOffice = [](std::string_view input, const fs::path&) {
        return test::checkOfficeReading(input);
    };
    replayAll(fuzzDirectory / "corpus" / "fuzz_office", checkOffice);
    replayAll(fuzzDirectory / "regressions" / "fuzz_office", checkOffice);
}

}  // namespace
}  // namespace ce
