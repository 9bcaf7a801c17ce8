// The tools on paths with any characters the system can name, in folders named in Hebrew,
// Chinese, beyond 16 bits, and longer than 260 characters. On Windows the path is given as
// an argument and reaches the files in UTF-16; a redirected transcript shows it in the ANSI
// code page, as a narrow program printed it. On Linux paths are bytes and stay so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/process.h"
#include "support/terminal.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;

std::string shownAs(const std::string& path) {
    return encoderUnderTest().shownAs(path);
}

class Paths : public testing::Test {
  protected:
    void SetUp() override {
        // What the native build writes for the bundled example, to compare with.
        fs::create_directory(dir / "reference");
        fs::copy_file(fs::path(CE_EXAMPLES_DIR) / "contracts.txt", dir / "reference/list.txt");
        ASSERT_EQ(
            test::runProcess({CE_ENCODER_PATH, (dir / "reference/list.txt").string()}).exitStatus,
            0);
        reference = test::readFile(dir / "reference/contracts.bin").value_or("");
        ASSERT_FALSE(reference.empty());
    }

    // A new folder at name (UTF-8, '/' between its parts) holding the example as list.txt.
    fs::path folderWithList(const std::string& name) {
        const fs::path folder = dir.path() / fs::path(name);
        fs::create_directories(folder);
        fs::copy_file(fs::path(CE_EXAMPLES_DIR) / "contracts.txt", folder / "list.txt");
        return folder;
    }

    test::ScratchDirectory dir;
    std::string reference;
};

struct Folder {
    const char* what;
    std::string name;
};

// Three parts of 100 characters: the list's path is over 300 characters long.
const std::string longName =
    std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');

const std::vector<Folder> folders = {
    {"Hebrew", "\u05DE\u05E9\u05D4"},
    {"Chinese", "\u5408\u540C"},
    {"beyond 16 bits", "\U0001D11E \U0001F600"},
    {"in the ANSI code page", "caf\u00E9"},
    {"longer than 260 characters", longName},
};

TEST_F(Paths, EveryToolReadsAndWritesInAnyFolder) {
    const auto& tools = encoderUnderTest();
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.what);
        const fs::path at = folderWithList(folder.name);
        const std::string list = tools.native(at / "list.txt");
        const std::string output = tools.native(at / "contracts.bin");
        if (folder.name == longName) {
            ASSERT_GT(list.size(), 260u);
        }

        const test::ProcessResult encoded = tools.run({list}, dir.path());
        EXPECT_EQ(encoded.exitStatus, 0);
        EXPECT_EQ(encoded.out,
                  tools.transcript(shownAs(list), {" Out file name : " + shownAs(output)}, true));
        EXPECT_EQ(test::readFile(at / "contracts.bin"), reference);
        EXPECT_EQ(test::listDirectory(at), "contracts.bin list.txt");

        const test::ProcessResult checked = tools.runTool(tools.check, {list}, dir.path());
        EXPECT_EQ(checked.exitStatus, 0);
        EXPECT_EQ(checked.out, shownAs(list) + ": 5 contracts, 9 data lines, 0 errors, 0 warnings" +
                                   tools.newline);

        // contract-dump reads the file back into the same folder, and the encoder makes the
        // same contracts.bin of that.
        const std::string back = tools.native(at / "back.txt");
        const test::ProcessResult dumped =
            tools.runTool(tools.dump, {"--ucs2", back, output}, dir.path());
        EXPECT_EQ(dumped.exitStatus, 0) << dumped.err;
        EXPECT_EQ(dumped.err, "");
        fs::remove(at / "contracts.bin");
        EXPECT_EQ(tools.run({back}, dir.path()).exitStatus, 0);
        EXPECT_EQ(test::readFile(at / "contracts.bin"), reference);
        EXPECT_EQ(test::listDirectory(at), "back.txt contracts.bin list.txt");
    }
}

TEST_F(Paths, FailureInAHebrewFolderKeepsWhatWasThere) {
    const auto& tools = encoderUnderTest();
    const fs::path at = folderWithList("\u05DE\u05E9\u05D4");
    fs::create_directory(at / "contracts.bin");
    const std::string list = tools.native(at / "list.txt");
    const std::string output = tools.native(at / "contracts.bin");

    const test::ProcessResult run = tools.run({list}, dir.path());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, tools.transcript(shownAs(list),
                                        {" Out file name : " + shownAs(output),
                                         " Could not write file " + shownAs(output) + ": " +
                                             tools.directoryInTheWay},
                                        false));
    EXPECT_TRUE(fs::is_directory(at / "contracts.bin"));
    EXPECT_EQ(test::listDirectory(at), "contracts.bin list.txt");
}

// On a console a Hebrew path shows as its characters, not as the code page's question
// marks, whether it comes as an argument or is typed at the prompt.
TEST_F(Paths, OnAConsoleAHebrewPathShowsExactly) {
    const auto& tools = encoderUnderTest();
    const fs::path at = folderWithList("\u05DE\u05E9\u05D4");
    const std::string list = tools.native(at / "list.txt");
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed at the prompt" : "an argument");
        fs::remove(at / "contracts.bin");
        const std::string shown = test::runOnTerminal(
            tools.command(typed ? std::vector<std::string>{} : std::vector{list}),
            typed ? list + "\r" : "", tools.windows);
        EXPECT_NE(shown.find("Encoding " + list + "..."), std::string::npos) << shown;
        EXPECT_NE(shown.find("Out file name : " + tools.native(at / "contracts.bin")),
                  std::string::npos);
        EXPECT_EQ(test::readFile(at / "contracts.bin"), reference);
    }
}

}  // namespace
}  // namespace ce
