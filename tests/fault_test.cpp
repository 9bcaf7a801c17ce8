// The real executable under faults and at the limits: a full disk, a kill in the middle of
// a run, the header's limits and unusual but valid input.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/model.h"
#include "support/process.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;

// A list of contracts names, each with dataLines data lines, made of table characters.
std::u16string generatedList(int contracts, int dataLines, char16_t variant = u'א') {
    // Every line opens with the character that decides its kind, variant for a name and a digit
    // for a data line. In the encoded file a contract takes 9 + 17 * dataLines bytes: a name of 7
    // codes, data lines of 16, a separator after each field and one terminator. So 300 contracts
    // of 20 lines come to 104,700 bytes, before the header.
    std::u16string text;
    for (int c = 0; c < contracts; ++c) {
        text += variant;
        text += u" כהן ";
        // The last letter cycles through 20 values, all inside the Hebrew block: c = 19 gives
        // U+05E4 and c = 20 is back at U+05D1.
        text += static_cast<char16_t>(u'ב' + c % 20);
        text += u"\r\n";
        for (int d = 0; d < dataLines; ++d) {
            text += static_cast<char16_t>(u'0' + (c + d) % 10);
            text += u"821-0051234 ש\"ח\r\n";
        }
    }
    return text;
}

struct EncoderRun {
    test::ProcessResult result;
    std::string in;
    std::string out;
};

EncoderRun encodeIn(const test::ScratchDirectory& dir, test::ProcessOptions options = {}) {
    // Only in is passed to the encoder, which names contracts.bin itself. Both paths are kept as
    // strings because the expected transcript must repeat them exactly.
    EncoderRun run{{},
                   encoderUnderTest().native(dir / "in.txt"),
                   encoderUnderTest().native(dir / "contracts.bin")};
    run.result = encoderUnderTest().run({run.in}, dir.path(), options);
    return run;
}

// A file smaller than the 1 MiB buffer fails at the commit; a larger one while streaming,
// when a full buffer is written out.
TEST(Fault, FullDiskFailsTheRunAndKeepsTheEarlierFile) {
    if (encoderUnderTest().windows) {
        GTEST_SKIP() << "file size limits are a POSIX feature";
    }
    const struct {
        const char* name;
        std::u16string list;
        unsigned long fileSizeLimit;
    } cases[] = {
        {"AtTheCommit", generatedList(300, 20), 64 * 1024},
        // About 2.8 MB: writing out the second full buffer passes the limit, which a
        // contract's name fills here and a data line in the next.
        {"WhileStreaming", generatedList(30000, 5), 1536 * 1024},
        {"WhileStreamingAtADataLine", generatedList(30000, 6), 1536 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the case itself: if the complete file fitted under the limit, the run would
        // succeed and no write would fail.
        ASSERT_GT(test::modelContractsFile(c.list)->size(), c.fileSizeLimit);
        const test::ScratchDirectory dir;
        test::writeFile(dir / "in.txt", test::ucs2File(c.list));
        test::writeFile(dir / "contracts.bin", "earlier");
        const EncoderRun run = encodeIn(dir, {.fileSizeLimit = c.fileSizeLimit});
        EXPECT_EQ(run.result.out, encoderUnderTest().transcript(
                                      run.in,
                                      {" Out file name : " + run.out,
                                       " Could not write file " + run.out + ": File too large"},
                                      false));
        // Failed reads and writes end with 2 in these tests, while a list that cannot be encoded
        // for its size ends with 1.
        EXPECT_EQ(run.result.exitStatus, 2);
        EXPECT_EQ(test::readFile(dir / "contracts.bin"), "earlier");
        // With just these two names left, the failed run has also removed whatever it had written
        // so far.
        EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
    }
}

TEST(Fault, KilledRunLeavesTheOldFileOrTheCompleteNewOne) {
    if (encoderUnderTest().windows) {
        GTEST_SKIP() << "SIGKILL is a POSIX feature";
    }
    const test::ScratchDirectory dir;
    // The lists differ only in the first letter of each name, so both files have the same size,
    // about 1.7 MB, and a blend of the two would equal neither. That size is above the 1 MiB
    // buffer, so writing takes more than one step.
    const std::u16string oldList = generatedList(2000, 50, u'ת');
    const std::u16string newList = generatedList(2000, 50, u'א');
    const std::string oldFile = *test::modelContractsFile(oldList);
    const std::string newFile = *test::modelContractsFile(newList);
    test::writeFile(dir / "in.txt", test::ucs2File(newList));

    // The timed run replaces an existing file as the killed ones do, so its duration fits their
    // work.
    test::writeFile(dir / "contracts.bin", oldFile);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(encodeIn(dir).result.exitStatus, 0);
    const auto whole = std::chrono::steady_clock::now() - started;

    // Kill ever later, a fortieth of a whole run further each time, until a run gets to
    // finish: the moments cover reading, building, writing and the rename.
    const auto step = std::chrono::duration_cast<std::chrono::microseconds>(whole) / 40;
    int sawOld = 0;
    bool sawNew = false;
    for (int i = 0; !sawNew; ++i) {
        SCOPED_TRACE("killed after " + std::to_string((step * i).count()) + " us");
        // Bounds the loop: step 2000 would be a delay of 50 whole runs, far beyond what a slower
        // run should need.
        ASSERT_LT(i, 2000) << "no run got to finish";
        test::writeFile(dir / "contracts.bin", oldFile);
        encodeIn(dir, {.signalAfter = step * i});
        // A missing file turns into a text that equals neither version, so a moment without any
        // contracts.bin fails the assertion below.
        const std::string left = test::readFile(dir / "contracts.bin").value_or("(none)");
        ASSERT_TRUE(left == oldFile || left == newFile)
            << "after " << (step * i).count() << " us: " << left.size() << " bytes";
        sawNew = left == newFile;
        sawOld += !sawNew;
        // A killed process cannot clean up after itself. Its leftovers are removed here so that
        // they do not pile up over the rounds; the dot at the end of the prefix spares
        // contracts.bin itself.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with("contracts.bin.")) {
                fs::remove(entry.path());
            }
        }
    }
    // Without a single kill that came before the replacement, the loop would have shown nothing
    // but a finished run.
    EXPECT_GT(sawOld, 0);
}

TEST(Limit, SixteenBitCountOfContracts) {
    const test::ScratchDirectory dir;
    // 65535 is the largest 16-bit value. The contracts have no data lines, which keeps the file
    // small while the count is at its limit.
    test::writeFile(dir / "in.txt", test::ucs2File(generatedList(65535, 0)));
    EncoderRun run = encodeIn(dir);
    EXPECT_EQ(run.result.out,
              encoderUnderTest().transcript(run.in, {" Out file name : " + run.out}, true));
    EXPECT_EQ(test::readFile(dir / "contracts.bin"),
              test::modelContractsFile(generatedList(65535, 0)));

    // One contract more, in the same directory: the file of the first run stays in place and
    // serves as the earlier output that the refused run must not touch.
    test::writeFile(dir / "in.txt", test::ucs2File(generatedList(65536, 0)));
    run = encodeIn(dir);
    EXPECT_EQ(run.result.out,
              encoderUnderTest().transcript(
                  run.in,
                  {" Out file name : " + run.out, " Too many contracts: 65536, at most 65535 fit"},
                  false));
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"),
              test::modelContractsFile(generatedList(65535, 0)));
}

struct InputCase {
    const char* name;
    std::u16string text;
    std::vector<std::string> unmapped;
    // GoogleTest finds this by argument-dependent lookup and prints the name, instead of dumping a
    // text that may hold millions of characters.
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

class UnusualInput : public testing::TestWithParam<InputCase> {};

TEST_P(UnusualInput, EncodesLikeTheModel) {
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(GetParam().text));
    const EncoderRun run = encodeIn(dir);
    std::vector<std::string> messages = GetParam().unmapped;
    // The encoder reports unmapped characters before it names the output file, so this line has to
    // come after them.
    messages.push_back(" Out file name : " + run.out);
    EXPECT_EQ(run.result.out, encoderUnderTest().transcript(run.in, messages, true));
    // Characters outside the table are reported but do not fail the run.
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), test::modelContractsFile(GetParam().text));
}

// The messages give the 16-bit unit in decimal: 0xD800 is 55296, 0xDC00 is 56320 and 0xFEFF is
// 65279. Each occurrence is reported, so the mark that appears twice gives two messages.
INSTANTIATE_TEST_SUITE_P(
    Inputs, UnusualInput,
    testing::Values(
        InputCase{"LineOfSeveralMegabytes", u"א" + std::u16string(3'000'000, u'ב') + u"\r\n1", {}},
        InputCase{"LoneSurrogates",
                  u"א\xD800\r\n1\xDC00",
                  {"Unexpected wchar: 55296", "Unexpected wchar: 56320"}},
        InputCase{"MarkInsideTheText",
                  u"\xFEFFא\r\n\xFEFF",
                  {"Unexpected wchar: 65279", "Unexpected wchar: 65279"}},
        InputCase{"OnlyLineBreaks", u"\n\n\r\n\r\r\n", {}}),
    [](const auto& info) { return info.param.name; });

// A list of 2 GiB, sparse on the disk, whose text cannot be held under a 256 MiB address
// space: the run fails with its message instead of ending abnormally.
TEST(Fault, ListLargerThanMemoryFailsTheRun) {
    if (encoderUnderTest().windows || test::sanitized) {
        GTEST_SKIP() << "needs an address-space limit, which Wine and AddressSanitizer defeat";
    }
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"כהן\r\n"));
    // Growing the file fills it with zeros up to 2^31 = 2,147,483,648 bytes, eight times the
    // address space allowed below. The shift needs the wider type, since 2^31 does not fit a
    // 32-bit int.
    fs::resize_file(dir / "in.txt", std::uintmax_t{1} << 31);
    test::writeFile(dir / "contracts.bin", "earlier");
    const EncoderRun run = encodeIn(dir, {.memoryLimit = 256ul << 20});
    // No output file name is expected here, unlike with too many contracts: the run gives up
    // before it gets that far.
    EXPECT_EQ(run.result.out, encoderUnderTest().transcript(
                                  run.in, {" Not enough memory to encode " + run.in}, false));
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), "earlier");
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

TEST(Fault, DeviceErrorFailsTheReadInsteadOfCuttingTheTextShort) {
    if (encoderUnderTest().windows) {
        GTEST_SKIP() << "uses a Linux file that cannot be read";
    }
    const test::ScratchDirectory dir;
    // The encoder opens its own memory, which works, but reading from offset 0 fails because
    // nothing is mapped at address 0. Taking that error for the end of the file would pass off an
    // empty text as a complete one.
    const auto run = encoderUnderTest().run({"/proc/self/mem"}, dir.path());
    EXPECT_EQ(run.out, encoderUnderTest().transcript(
                           "/proc/self/mem", {" Error while reading /proc/self/mem"}, false));
    EXPECT_EQ(run.exitStatus, 2);
}

}  // namespace
}  // namespace ce
