/*
 * Checks the contracts file reader by running its whole command line inside the test process, with
 * string streams in place of standard output and standard error. Input comes from the real
 * encoder, run by the fixture on a list in a scratch directory, or from damaged bytes written by
 * hand; dump() then hands back the status and both texts. Status 0 means shown, 1 a file whose
 * contents are wrong, and 2 bad arguments or a file that cannot be read or written. The last test
 * goes from a list to a file, back to a list and to a file again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "common/version.h"
#include "dump/contract_dump.h"
#include "support/files.h"
#include "support/model.h"
#include "support/ucs2.h"
#include "system/text_conversion.h"

namespace ce {
namespace {

using namespace std::string_literals;

struct DumpRun {
    int status;
    std::string out;
    std::string err;
};

DumpRun dump(std::vector<std::string> args, bool ownWindow = false) {
    args.insert(args.begin(), "contract-dump");
    // argv borrows the characters held by args, so the program name goes in before the first
    // pointer is taken; an insertion afterwards could move the strings and leave the pointers
    // dangling.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = runDump(static_cast<int>(argv.size()), argv.data(), out, err, ownWindow);
    return {status, out.str(), err.str()};
}

class Dump : public testing::Test {
  protected:
    // Encodes text with the encoder and returns the path of its contracts.bin.
    std::string encode(const std::u16string& text) {
        test::writeFile(dir / "in.txt", test::ucs2File(text));
        std::ostringstream quiet;
        ContractEncoder encoder(quiet);
        EXPECT_EQ(encoder.encodeFile((dir / "in.txt").string()), 0);
        return (dir / "contracts.bin").string();
    }

    test::ScratchDirectory dir;
};

TEST_F(Dump, ShowsEveryLineAsUtf8) {
    const DumpRun run = dump({encode(u"כהן משה\r\n4821-0051234 ש\"ח\r\n\r\nלוי A\r\n8")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "כהן משה\n4821-0051234 ש\"ח\nלוי \uFFFD\n8\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Dump, InfoShowsTheHeaderAndWhatTheFileHolds) {
    // Eight header bytes, three letters and their 0x00, two digits and theirs, and the closing
    // 0x01 make 8 + 4 + 3 + 1 = 16. The name is not counted among the data lines.
    const DumpRun run = dump({"--info", encode(u"אבג\r\n01")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "magic: pb\nsize: 16\ncount: 1\ncontracts: 1\ndata lines: 1\n");
}

TEST_F(Dump, DamagedFileNamesTheOffsetOnStandardError) {
    const std::string path = (dir / "bad.bin").string();
    // The s suffix keeps the zero bytes in the string. Bytes 0 to 7 are the header, 8 and 9 two
    // characters, and byte 10 is the 0x01 that ends a contract, met before the 0x00 that has to
    // end the line.
    test::writeFile(path, "pb\x0B\x00\x00\x00\x01\x00\x1E\x1F\x01"s);
    for (const std::vector<std::string>& args : {std::vector<std::string>{path},
                                                 {"--info", path},
                                                 {"--ucs2", (dir / "out.txt").string(), path}}) {
        SCOPED_TRACE(args.front());
        const DumpRun run = dump(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "contract-dump: " + path + ": at byte 10: line not ended by 0x00\n");
    }
    // The --ucs2 run must leave no partial list behind.
    EXPECT_FALSE(test::readFile(dir / "out.txt"));
}

TEST_F(Dump, FaultAtTheEndOfTheFileNamesTheEnd) {
    // Where the data runs out, the message gives the length of the file: 8 header bytes and one
    // character end at byte 9, or at 10 with a 0x00 added. In the last case the faulty byte is in
    // the file, a 0x00 with no character before it, so it is named plainly as byte 8.
    const struct {
        std::string bytes;
        std::string where;
    } cases[] = {
        {"pb\x09\x00\x00\x00\x01\x00\x1E"s,
         "at the end of the file (byte 9): line not ended by 0x00"},
        {"pb\x0A\x00\x00\x00\x01\x00\x1E\x00"s,
         "at the end of the file (byte 10): contract not ended by 0x01"},
        {"pb\x03"s, "at the end of the file (byte 3): file is shorter than the 8-byte header"},
        {"pb\x09\x00\x00\x00\x01\x00\x00"s, "at byte 8: empty line"},
    };
    const std::string path = (dir / "cut.bin").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        test::writeFile(path, c.bytes);
        const DumpRun run = dump({path});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "contract-dump: " + path + ": " + c.where + "\n");
    }
}

TEST_F(Dump, Ucs2OutputThatIsTheFileReadIsRefusedAndTheFileKept) {
    const std::string path = encode(u"אבג\r\n01");
    // Kept before the runs, to show that a refusal leaves the bytes alone. The three names reach
    // the same file in different ways, so comparing the texts of the paths would not catch them.
    const std::string file = *test::readFile(path);
    std::filesystem::create_hard_link(path, dir / "hard.bin");
    std::filesystem::create_symlink("contracts.bin", dir / "soft.bin");
    for (const std::string& out :
         {path, (dir / "hard.bin").string(), (dir / "soft.bin").string()}) {
        SCOPED_TRACE(out);
        const DumpRun run = dump({"--ucs2", out, path});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "contract-dump: cannot write " + out + ": it is the contracts file being read\n");
        EXPECT_EQ(test::readFile(path), file);
    }
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin hard.bin in.txt soft.bin");
}

TEST_F(Dump, Ucs2OutputThatCannotBeCreatedSaysWhyAndWritesNothing) {
    const std::string path = encode(u"אבג\r\n01");
    const struct {
        std::string out;
        std::string reason;
    } cases[] = {
        {(dir / "absent" / "out.txt").string(), "No such file or directory"},
        {(dir / "in.txt" / "out.txt").string(), "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const DumpRun run = dump({"--ucs2", c.out, path});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "contract-dump: cannot write " + c.out + ": " + c.reason + "\n");
    }
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

TEST_F(Dump, UnreadableInputsSayWhy) {
    test::writeFile(dir / "huge.bin", "pb");
    // 2^32 bytes is one more than 4294967295, the largest number the four size bytes of the header
    // can hold. Resizing spares the test from writing 4 GiB of data.
    std::filesystem::resize_file(dir / "huge.bin", std::uintmax_t{1} << 32);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(dir / "absent.bin").string(), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
        {(dir / "huge.bin").string(), "larger than 4294967295 bytes, which no contracts file is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DumpRun run = dump({c.path});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "contract-dump: cannot read " + c.path + ": " + c.reason + "\n");
    }
}

TEST_F(Dump, DoubleDashEndsTheOptions) {
    const std::string path = encode(u"א");
    std::filesystem::copy_file(path, dir / "--info");
    // The name must reach the tool as a bare --info, so the run takes place in the scratch
    // directory. The current directory belongs to the whole process and is set back for later
    // tests.
    std::filesystem::current_path(dir.path());
    const DumpRun run = dump({"--", "--info"});
    std::filesystem::current_path("/");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "א\n");
}

TEST(DumpArguments, WrongArgumentsGetTheUsageLineAndStatus2) {
    const std::string usage =
        "usage: contract-dump [--info] FILE | contract-dump --ucs2 OUT FILE | contract-dump "
        "--help | contract-dump --version\n";
    // The element type of the list is deduced from its first entry, so that one is spelled out and
    // the rest are bare braces. Status 2 is also what an unreadable file gives; the usage text is
    // what proves that the arguments were refused.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"a", "b"},
                                                 {"--info"},
                                                 {"--ucs2", "out"},
                                                 {"--bogus"},
                                                 {"--info", "a", "b"},
                                                 {"--help", "x"},
                                                 {"--info", "--ucs2", "a"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const DumpRun run = dump(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, usage);
    }
    EXPECT_EQ(dump({"--help"}).out.substr(0, usage.size()), usage);
    EXPECT_EQ(dump({"--version"}).out, "contract-dump " + std::string(version) + "\n");
}

// In a window of its own, as a double-click opens it, the usage line would mean nothing:
// it says what to do. A file dropped on it is shown as from a command line.
TEST_F(Dump, InAWindowOfItsOwnSaysToDropAContractsFileOnIt) {
    const std::string hint = "Drop a contracts.bin on contract-dump.exe to see what it holds.\n";
    const std::string bin = encode(u"כהן\r\n12\r\n");
    // The hint goes to standard output, yet with status 2. The last case drops in.txt, left there
    // by encode(); it begins with the byte order mark 0xFE 0xFF, so the magic is already wrong at
    // byte 0.
    const struct {
        const char* what;
        std::vector<std::string> args;
        DumpRun shown;
    } cases[] = {
        {"double-clicked", {}, {2, hint, ""}},
        {"two files dropped at once", {bin, bin}, {2, hint, ""}},
        {"a contracts.bin dropped on it", {bin}, {0, "כהן\n12\n", ""}},
        {"a list dropped on it",
         {(dir / "in.txt").string()},
         {1, "",
          "contract-dump: " + (dir / "in.txt").string() + ": at byte 0: magic is not \"pb\"\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DumpRun run = dump(c.args, true);
        EXPECT_EQ(run.status, c.shown.status);
        EXPECT_EQ(run.out, c.shown.out);
        EXPECT_EQ(run.err, c.shown.err);
    }
}

TEST_F(Dump, RoundTripThroughUcs2IsExact) {
    std::mt19937 random(11);
    // 'A' is outside the table: stored as 255, shown and written back as U+FFFD.
    const std::u16string letters = u"אבגדהוזחטיכלמנסעפצקרשתךםןףץ \"'(),-.A";
    const std::u16string digits = u"0123456789";
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        std::u16string text;
        for (int line = 0, lines = 1 + random() % 25; line < lines; ++line) {
            const std::u16string& first = line > 0 && random() % 2 ? digits : letters;
            text += first[random() % first.size()];
            for (unsigned n = random() % 15; n > 0; --n) {
                const std::u16string& pool = random() % 2 ? digits : letters;
                text += pool[random() % pool.size()];
            }
            text += random() % 5 ? u"\r\n" : u"\n\n";
        }
        // Taken now because the second encoding writes to the same contracts.bin.
        const std::string first = *test::readFile(encode(text));

        const std::string ucs2 = (dir / "again.txt").string();
        ASSERT_EQ(dump({"--ucs2", ucs2, (dir / "contracts.bin").string()}).status, 0);
        test::writeFile(dir / "in.txt", *test::readFile(ucs2));
        {
            std::ostringstream quiet;
            ContractEncoder encoder(quiet);
            ASSERT_EQ(encoder.encodeFile((dir / "in.txt").string()), 0);
        }
        // Equal to the byte, since U+FFFD is outside the table too and is stored as 255 again,
        // like the A it came from.
        ASSERT_EQ(test::readFile(dir / "contracts.bin"), first);

        std::string expected;
        for (std::u16string line : test::modelNonEmptyLines(text)) {
            std::replace(line.begin(), line.end(), u'A', u'\uFFFD');
            expected += utf8FromUtf16(line) + "\n";
        }
        ASSERT_EQ(dump({(dir / "contracts.bin").string()}).out, expected);
    }
}

}  // namespace
}  // namespace ce
