// The real contract-dump on inputs that are no ordinary file, under a memory limit, with its
// standard output full, and with it redirected into the file it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/process.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;
using test::sanitized;

class DumpEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (encoderUnderTest().windows) {
            GTEST_SKIP() << "Linux devices and limits";
        }
    }
    test::ScratchDirectory dir;
};

TEST_F(DumpEndToEnd, EndlessInputStopsAtTheHeader) {
    const struct {
        const char* input;
        const char* where;
    } cases[] = {
        {"cat /dev/zero", "at byte 0"},
        {"(printf p; cat /dev/zero)", "at byte 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const test::ProcessResult run = test::runProcess(
            {"sh", "-c", std::string(c.input) + " | \"$0\" /dev/stdin", CE_DUMP_PATH});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err,
                  "contract-dump: /dev/stdin: " + std::string(c.where) + ": magic is not \"pb\"\n");
    }
}

// Reading stops a chunk past the size field; the memory limit makes reading all of it fail.
TEST_F(DumpEndToEnd, EndlessInputStopsPastTheSizeField) {
    const test::ProcessResult run =
        test::runProcess({"sh", "-c",
                          "(printf 'pb\\013\\000\\000\\000\\001\\000'; cat /dev/zero) | "
                          "\"$0\" /dev/stdin",
                          CE_DUMP_PATH},
                         {.memoryLimit = sanitized ? std::nullopt : std::optional(200ul << 20)});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "contract-dump: /dev/stdin: at byte 2: size field says 11 bytes, the file has more "
              "than 11\n");
}

TEST_F(DumpEndToEnd, PipedFileIsReadWhole) {
    const struct {
        const char* bytes;
        const char* fault;
    } cases[] = {
        {"pb\\013\\000\\000\\000\\001\\000\\036\\000\\001xyz",
         "at byte 2: size field says 11 bytes, the file has 14"},
        {"pb", "at the end of the file (byte 2): file is shorter than the 8-byte header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const test::ProcessResult run = test::runProcess(
            {"sh", "-c", "printf '" + std::string(c.bytes) + "' | \"$0\" /dev/stdin",
             CE_DUMP_PATH});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "contract-dump: /dev/stdin: " + std::string(c.fault) + "\n");
    }
}

// A stream whose size field says 18 MB is read into room for 18 MB, taken once the field is
// read, not into a buffer grown as it comes, which its last growth copies into one of 32 MB.
TEST_F(DumpEndToEnd, PipedFileTakesTheMemoryOfItsSize) {
    if (sanitized) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
    }
    const test::ProcessResult run = test::runProcess(
        {"sh", "-c",
         "(printf 'pb\\200\\250\\022\\001\\001\\000'; head -c 17999992 /dev/zero) | "
         "\"$0\" /dev/stdin",
         CE_DUMP_PATH},
        {.memoryLimit = 18'000'000ul + 20'000'000ul});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "contract-dump: /dev/stdin: at byte 8: empty line\n");
}

TEST_F(DumpEndToEnd, LargeFileUnderAMemoryLimit) {
    if (sanitized) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
    }
    std::u16string list;
    for (int c = 0; c < 40000; ++c) {
        list += u"כהן משה\r\n";
        for (int d = 0; d < 20; ++d) {
            list += u"4821-0051234 ש\"ח\r\n";
        }
    }
    test::writeFile(dir / "in.txt", test::ucs2File(list));
    ASSERT_EQ(encoderUnderTest().run({(dir / "in.txt").string()}, dir.path()).exitStatus, 0);
    const std::string file = (dir / "contracts.bin").string();
    const auto size = fs::file_size(file);
    ASSERT_GT(size, 10'000'000u);

    // Room for the file and the program (a few MB), and room for only half the file.
    const test::ProcessResult fits =
        test::runProcess({CE_DUMP_PATH, "--info", file}, {.memoryLimit = size + 20'000'000ul});
    EXPECT_EQ(fits.exitStatus, 0) << fits.err;
    EXPECT_EQ(fits.err, "");

    const test::ProcessResult tight =
        test::runProcess({CE_DUMP_PATH, "--info", file}, {.memoryLimit = size / 2 + 8'000'000ul});
    EXPECT_EQ(tight.exitStatus, 1);
    EXPECT_EQ(tight.err, "contract-dump: " + file + ": not enough memory\n");
}

TEST_F(DumpEndToEnd, FullStandardOutputFailsEveryMode) {
    test::writeFile(dir / "in.txt", test::ucs2File(u"א\r\n1"));
    ASSERT_EQ(encoderUnderTest().run({(dir / "in.txt").string()}, dir.path()).exitStatus, 0);
    const std::string file = (dir / "contracts.bin").string();
    for (const std::string& args : {std::string("--help"), std::string("--version"),
                                    "--info " + file, file, "--ucs2 - " + file}) {
        SCOPED_TRACE(args);
        const test::ProcessResult run =
            test::runProcess({"sh", "-c", "\"$0\" " + args + " >/dev/full", CE_DUMP_PATH});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err,
                  "contract-dump: cannot write standard output: No space left on device\n");
    }
}

// On Windows too: the file is told by its volume and file index.
TEST(DumpRedirected, IntoTheFileItReadsIsRefused) {
    const auto& tools = encoderUnderTest();
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"א\r\n1"));
    ASSERT_EQ(tools.run({"in.txt"}, dir.path()).exitStatus, 0);
    const std::string file = *test::readFile(dir / "contracts.bin");
    const test::ProcessResult run = test::runProcess(
        tools.redirected({"--ucs2", "-", "contracts.bin"}, tools.dump, ">>contracts.bin"),
        {.workingDirectory = dir.path()});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, tools.text({"contract-dump: cannot write standard output: it is the "
                                   "contracts file being read"}));
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), file);
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

}  // namespace
}  // namespace ce
