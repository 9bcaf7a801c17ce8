/*
 * Runs the tools that write committed files again and compares each result with the copy in the
 * source tree, so a change to a tool or its input fails until the file is rewritten. A case gives
 * the command with a placeholder for the output, which the test replaces by a path in a scratch
 * directory, leaving the committed copy alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/process.h"

namespace ce {
namespace {

namespace fs = std::filesystem;

struct GeneratedFile {
    const char* name;
    std::vector<std::string> command;  // "{out}" stands for the file to write
    const char* committed;             // relative to the source tree
    const char* target;                // the build target that rewrites it
    friend void PrintTo(const GeneratedFile& f, std::ostream* os) { *os << f.name; }
};

class Generated : public testing::TestWithParam<GeneratedFile> {};

TEST_P(Generated, CommittedFileIsWhatItsToolWrites) {
    const test::ScratchDirectory dir;
    const fs::path out = dir / "out";
    std::vector<std::string> command = GetParam().command;
    for (std::string& arg : command) {
        // Only an argument that is exactly the placeholder is replaced, not one that contains it.
        if (arg == "{out}") {
            arg = out.string();
        }
    }
    const auto run = test::runProcess(command);
    // Stops here on failure, so that the tool's own error output is shown rather than a mismatch
    // of files.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(out), test::readFile(fs::path(CE_SOURCE_DIR) / GetParam().committed))
        << "rewrite it: cmake --build build --target " << GetParam().target;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Generated,
    testing::Values(
        GeneratedFile{
            "Example",
            {CE_UCS2_FROM_UTF8_PATH, CE_SOURCE_DIR "/examples/contracts.utf8.txt", "{out}"},
            "examples/contracts.txt",
            "example"},
        GeneratedFile{
            "Icon", {CE_DRAW_ICON_PATH, "{out}"}, "windows/contract-encoder.ico", "icon"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ce
