// The real executable, run as a script runs it: in a fresh directory, standard input
// closed. Each case checks the whole transcript, the exit status and the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/model.h"
#include "support/process.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: a to aa in "ba" gives "baa" and stops. The searched text must not be empty,
// or the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Not a contracts file, so a kept file cannot be mistaken for a new one.
const std::string earlierFile = "an earlier contracts.bin";

// One run of the program with what it should print and leave. The cases below are filled by
// position, so the order of the members matters, and a new one belongs at the end.
struct RunCase {
    const char* name;
    std::string input;
    // "{in}" and "{out}" stand for the input and output paths as the tool prints them.
    std::vector<std::string> messages;
    bool done;
    // The new contracts.bin; without it, the earlier one must stay as it was.
    std::optional<std::string> output;
    // Without this, GoogleTest would print a parameter as raw object bytes in test listings and
    // failure messages.
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class EndToEnd : public testing::TestWithParam<RunCase> {};

TEST_P(EndToEnd, TranscriptStatusAndFiles) {
    const RunCase& c = GetParam();
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", c.input);
    // Put there before the run, so that the end shows whether the file was replaced or left alone.
    test::writeFile(dir / "contracts.bin", earlierFile);
    // The tool may be a Windows program run through Wine, which gets and prints paths in its own
    // form; the test itself goes on using dir for its file access.
    const std::string in = test::encoderUnderTest().native(dir / "in.txt");
    const std::string out = test::encoderUnderTest().native(dir / "contracts.bin");

    const test::ProcessResult run = test::encoderUnderTest().run({in}, dir.path());

    std::vector<std::string> messages;
    for (const std::string& message : c.messages) {
        messages.push_back(replaceAll(replaceAll(message, "{in}", in), "{out}", out));
    }
    EXPECT_EQ(run.out, test::encoderUnderTest().transcript(in, messages, c.done));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, c.done ? 0 : 1);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), c.output.value_or(earlierFile));
    // Shows that no temporary file was left behind, whether the run succeeded or not.
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

// A list the model refuses makes value() throw, so a faulty expectation stops the test instead of
// being compared as an empty file.
std::string modelFile(std::u16string_view text) {
    return test::modelContractsFile(text).value();
}

// Three contracts: one with two data lines, one whose name has a digit inside and whose data line
// begins with 8, and one with a name alone. The final line break starts no further line.
const std::u16string typicalList =
    u"כהן משה\r\n4821-0051234 ש\"ח\r\n1200-7\r\nלוי (2) שרה\r\n8123-4\r\nאברהם ד.\r\n";

// Byte strings with zeros in them are given with their length, since a literal read as a C string
// would end at the first zero. In the unmapped case A, alef, break, 1, tab, B become FF 1E 00 0B
// FF FF 00 and the closing 01: 8 bytes after the 8 of the header, so the size reads 0x10. With the
// odd trailing byte, 00 41 is reported as 65 before the lone 05 ends the run. Case names become
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Runs, EndToEnd,
    testing::Values(
        RunCase{
            "WorkedExample",
            test::ucs2File(u"אבג\r\n01"),
            {" Out file name : {out}"},
            true,
            std::string("\x70\x62\x10\x00\x00\x00\x01\x00\x1E\x1F\x20\x00\x0A\x0B\x00\x01", 16)},
        RunCase{"TypicalListWithEightAndTrailingLineBreak",
                test::ucs2File(typicalList),
                {" Out file name : {out}"},
                true,
                modelFile(typicalList)},
        RunCase{"UnmappedCharactersReportedInOrderAndCoded255",
                test::ucs2File(u"Aא\r\n1\tB"),
                {"Unexpected wchar: 65", "Unexpected wchar: 9", "Unexpected wchar: 66",
                 " Out file name : {out}"},
                true,
                std::string("pb\x10\x00\x00\x00\x01\x00\xFF\x1E\x00\x0B\xFF\xFF\x00\x01", 16)},
        RunCase{"MarkAloneGivesTheHeaderOnly",
                "\xFE\xFF",
                {" Out file name : {out}"},
                true,
                std::string("pb\x08\x00\x00\x00\x00\x00", 8)},
        RunCase{"OnlyLineBreaksGiveTheHeaderOnly",
                test::ucs2File(u"\r\n\r\n\n\r"),
                {" Out file name : {out}"},
                true,
                std::string("pb\x08\x00\x00\x00\x00\x00", 8)},
        RunCase{"LittleEndianMark",
                "\xFF\xFE\xD0\x05",
                {" {in} is not it UC2-BE-BOM format"},
                false,
                std::nullopt},
        RunCase{"EmptyFile", "", {" {in} is not it UC2-BE-BOM format"}, false, std::nullopt},
        RunCase{"SingleByte", "\xFE", {" {in} is not it UC2-BE-BOM format"}, false, std::nullopt},
        RunCase{"OddTrailingByte",
                std::string("\xFE\xFF\x00\x41\x05", 5),
                {"Unexpected wchar: 65", " Error while reading {in}"},
                false,
                std::nullopt},
        RunCase{"FirstLineIsADataLine",
                test::ucs2File(u"\r\n8123\r\nכהן"),
                {" Contract rawData is not beginning with name"},
                false,
                std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Further arguments are left out; that they came at all is said before the banner, as an
// unquoted path with spaces comes in pieces.
TEST(EndToEndStart, OnlyTheFirstArgumentIsUsedAndMoreGetTheNotice) {
    const auto& tools = test::encoderUnderTest();
    const std::string notice =
        " Only the first word was taken as the file name; put a path with spaces in quotes.";
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"א"));
    test::writeFile(dir / "my list.txt", test::ucs2File(u"א"));
    const std::string in = tools.native(dir / "in.txt");
    // No file is called my; a shell would cut the unquoted path there, and the run must fail on
    // that first piece, not find my list.txt.
    const std::string my = tools.native(dir / "my");
    const std::string out = " Out file name : " + tools.native(dir / "contracts.bin");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string transcript;
        int status;
    } cases[] = {
        {"one argument", {in}, tools.transcript(in, {out}, true), 0},
        {"two more",
         {in, "other.txt", "more"},
         tools.transcript(in, {out}, true, notice + tools.newline),
         0},
        {"a path with a space, unquoted",
         {my, "list.txt"},
         tools.transcript(my, {" Could not open file " + my}, false, notice + tools.newline),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory. Without this, the output of an earlier case would still
        // be there when the last one checks that none was written.
        std::filesystem::remove(dir / "contracts.bin");
        const auto run = tools.run(c.args, dir.path());
        EXPECT_EQ(run.out, c.transcript);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(test::readFile(dir / "contracts.bin").has_value(), c.status == 0);
    }
}

struct TypedCase {
    const char* what;
    std::string typed;
    std::string path;     // the path the run takes
    bool notice = false;  // the run says that only the first word was taken (text was left out)
};

TEST(EndToEndStart, PromptTakesAQuotedPathOrTheFirstWordTyped) {
    const std::string notice =
        " Only the first word was taken as the file name; put a path with spaces in quotes.";
    // White space and empty lines before the path are skipped. A quoted path runs to the closing
    // quote, or to the end of the line if there is none. Blanks after the closing quote leave no
    // text out, so they bring no notice, while a further word does.
    const std::vector<TypedCase> cases = {
        {"empty lines first", "\n\n  \n\tin.txt\n", "in.txt"},
        {"two words", "in.txt other\n", "in.txt", true},
        {"quoted, with a space", "\r\n\"my list.txt\"\r\n", "my list.txt"},
        {"quoted, with spaces after it", "\"my list.txt\"  \t\n", "my list.txt"},
        {"quoted, with more after it", "  \"my list.txt\" other\n", "my list.txt", true},
        {"quoted, never closed", "\"my list.txt\n", "my list.txt"},
        {"unquoted, with a space", "my list.txt\n", "my", true},
    };
    const auto& tools = test::encoderUnderTest();
    for (const TypedCase& typedCase : cases) {
        SCOPED_TRACE(typedCase.what);
        const test::ScratchDirectory dir;
        test::writeFile(dir / "in.txt", test::ucs2File(u"א\r\n1"));
        test::writeFile(dir / "my list.txt", test::ucs2File(u"א\r\n1"));
        const auto run = tools.run({}, dir.path(), {.input = typedCase.typed});
        // The prompt ends without a line break, and input that does not come from a terminal is
        // not echoed, so the notice follows on the same line.
        const std::string before =
            " Enter file name: " + (typedCase.notice ? notice + tools.newline : "");
        // my is the one path in the table with no file behind it, so it alone expects status 2 and
        // no output.
        const bool found = typedCase.path != "my";
        EXPECT_EQ(run.out, tools.transcript(typedCase.path,
                                            {found ? " Out file name : contracts.bin"
                                                   : " Could not open file " + typedCase.path},
                                            found, before));
        EXPECT_EQ(run.exitStatus, found ? 0 : 2);
        EXPECT_EQ(test::readFile(dir / "contracts.bin"),
                  found ? std::optional(modelFile(u"א\r\n1")) : std::nullopt);
    }
}

TEST(EndToEndStart, PromptWithStandardInputClosedFailsToOpenTheEmptyPath) {
    const test::ScratchDirectory dir;
    // End of input at the prompt counts as an empty path: the run goes on to the open, fails there
    // with nothing after the words of the message, and ends instead of asking again.
    const auto run = test::encoderUnderTest().run({}, dir.path());
    EXPECT_EQ(run.out, test::encoderUnderTest().transcript("", {" Could not open file "}, false,
                                                           " Enter file name: "));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(test::listDirectory(dir.path()), "");
}

TEST(EndToEndStart, BareFileNameWritesIntoTheCurrentDirectory) {
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"א"));
    const auto run = test::encoderUnderTest().run({"in.txt"}, dir.path());
    // The path has no directory part, so the output path has none either and is printed as a bare
    // name, relative to the current directory.
    EXPECT_EQ(run.out, test::encoderUnderTest().transcript(
                           "in.txt", {" Out file name : contracts.bin"}, true));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), modelFile(u"א"));
}

TEST(EndToEndStart, SlashesSeparateDirectoriesToo) {
    const test::ScratchDirectory dir;
    fs::create_directory(dir / "lists");
    test::writeFile(dir / "lists" / "in.txt", test::ucs2File(u"א"));
    // The output path keeps the directory as it was typed, slash included, also where the system's
    // own separator is a backslash. The final listing shows that nothing was put beside lists.
    const auto run = test::encoderUnderTest().run({"lists/in.txt"}, dir.path());
    EXPECT_EQ(run.out, test::encoderUnderTest().transcript(
                           "lists/in.txt", {" Out file name : lists/contracts.bin"}, true));
    EXPECT_EQ(test::readFile(dir / "lists" / "contracts.bin"), modelFile(u"א"));
    EXPECT_EQ(test::listDirectory(dir.path()), "lists");
}

TEST(EndToEndFailure, MissingFileAndDirectoryCannotBeOpened) {
    const test::ScratchDirectory dir;
    fs::create_directory(dir / "folder");
    for (const std::string name : {"absent.txt", "folder"}) {
        SCOPED_TRACE(name);
        const std::string in = test::encoderUnderTest().native(dir / name);
        const auto run = test::encoderUnderTest().run({in}, dir.path());
        EXPECT_EQ(run.out,
                  test::encoderUnderTest().transcript(in, {" Could not open file " + in}, false));
        EXPECT_EQ(run.exitStatus, 2);
    }
    EXPECT_EQ(test::listDirectory(dir.path()), "folder");
}

// Windows keeps a read-only file from being replaced; its other attributes pass to the new
// file. Wine's attrib sets and shows them.
TEST(EndToEndFailure, ReadOnlyContractsFileIsKeptAndOtherAttributesCarryOver) {
    const auto& tools = test::encoderUnderTest();
    if (!tools.windows) {
        GTEST_SKIP() << "on Linux the directory's permissions decide, not the file's";
    }
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"א"));
    test::writeFile(dir / "contracts.bin", "earlier");
    const std::string in = tools.native(dir / "in.txt");
    const std::string out = tools.native(dir / "contracts.bin");
    const auto attributes = [&] {
        const std::string shown = test::runProcess(tools.command({out}, "attrib")).out;
        return shown.substr(0, shown.find(out));
    };
    // Set before the first run, so that the hidden attribute on the new file can have come from
    // the old one alone.
    ASSERT_EQ(test::runProcess(tools.command({"+h", out}, "attrib")).exitStatus, 0);

    auto run = tools.run({in}, dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), modelFile(u"א"));
    EXPECT_EQ(attributes(), "A   H        ");

    ASSERT_EQ(test::runProcess(tools.command({"+r", out}, "attrib")).exitStatus, 0);
    // A different list from here on: had the read-only file been replaced, its contents would
    // match this one and no longer the first.
    test::writeFile(dir / "in.txt", test::ucs2File(u"ב"));
    run = tools.run({in}, dir.path());
    EXPECT_EQ(run.out, tools.transcript(in,
                                        {" Out file name : " + out, " Could not write file " + out +
                                                                        ": the file is read-only"},
                                        false));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), modelFile(u"א"));
    EXPECT_EQ(attributes(), "A   HR       ");
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

TEST(EndToEndFailure, OutputThatCannotBeCreatedFailsTheRun) {
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"א"));
    // A directory cannot be replaced by a file, even when it is empty. The reason given differs by
    // platform, so the expected words come from directoryInTheWay.
    fs::create_directory(dir / "contracts.bin");
    const std::string in = test::encoderUnderTest().native(dir / "in.txt");
    const std::string out = test::encoderUnderTest().native(dir / "contracts.bin");
    const auto run = test::encoderUnderTest().run({in}, dir.path());
    EXPECT_EQ(run.out,
              test::encoderUnderTest().transcript(
                  in,
                  {" Out file name : " + out, " Could not write file " + out + ": " +
                                                  test::encoderUnderTest().directoryInTheWay},
                  false));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(fs::is_directory(dir / "contracts.bin"));
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

// The list under the output's name, or reached through it: the run fails and the list stays.
TEST(EndToEndFailure, ListThatIsItsOwnOutputIsRefusedAndKept) {
    const std::string list = test::ucs2File(u"אבג\r\n01");
    // The lambdas capture nothing, so they convert to plain function pointers. A null link means
    // that the list itself bears the output's name. The symbolic link's target is relative to the
    // directory of the link, not to that of the test.
    const struct {
        const char* name;
        const char* listName;
        void (*link)(const fs::path& list, const fs::path& output);  // makes contracts.bin
        bool posixOnly;
    } cases[] = {
        {"NamedContractsBin", "contracts.bin", nullptr, false},
        {"SymbolicLink", "list.txt",
         [](const fs::path&, const fs::path& output) { fs::create_symlink("list.txt", output); },
         true},
        {"HardLink", "list.txt",
         [](const fs::path& list, const fs::path& output) { fs::create_hard_link(list, output); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.posixOnly && test::encoderUnderTest().windows) {
            // Not GTEST_SKIP, which would leave the whole test and with it the hard link case.
            continue;
        }
        const test::ScratchDirectory dir;
        test::writeFile(dir / c.listName, list);
        if (c.link) {
            c.link(dir / c.listName, dir / "contracts.bin");
        }
        const std::string in = test::encoderUnderTest().native(dir / c.listName);
        const std::string out = test::encoderUnderTest().native(dir / "contracts.bin");
        const auto run = test::encoderUnderTest().run({in}, dir.path());
        EXPECT_EQ(run.out, test::encoderUnderTest().transcript(
                               in,
                               {" Out file name : " + out,
                                " Could not write file " + out + ": it is the list being encoded"},
                               false));
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(test::readFile(dir / c.listName), list);
        EXPECT_EQ(test::listDirectory(dir.path()),
                  c.link ? "contracts.bin list.txt" : "contracts.bin");
    }
}

TEST(EndToEndExample, BundledListEncodes) {
    const test::ScratchDirectory dir;
    // Copied first, because the encoder writes contracts.bin beside its input and would otherwise
    // write into the examples directory.
    fs::copy_file(fs::path(CE_EXAMPLES_DIR) / "contracts.txt", dir / "contracts.txt");
    const std::string in = test::encoderUnderTest().native(dir / "contracts.txt");
    const auto run = test::encoderUnderTest().run({in}, dir.path());
    EXPECT_EQ(
        run.out,
        test::encoderUnderTest().transcript(
            in, {" Out file name : " + test::encoderUnderTest().native(dir / "contracts.bin")},
            true));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"),
              modelFile(*test::textOf(*test::readFile(dir / "contracts.txt"))));
}

TEST(EndToEndVectorPaths, ForcingThePlainPathsChangesNeitherTranscriptNorFile) {
    // Several read chunks of names, data lines, every kind of line end and some characters
    // outside the table.
    std::mt19937 random(19);
    // Characters are drawn one at a time, so carriage returns and line feeds come alone as well as
    // in pairs; repeating them makes line ends frequent. The text starts with a letter because a
    // list must begin with a name.
    const std::u16string pool = u"אבג 01289-\r\n\r\n\r\n\nA";
    std::u16string text = u"א";
    // 300000 characters are 600000 bytes of input. A much longer text could pass 65535 contracts
    // and make the run fail.
    while (text.size() < 300'000) {
        text += pool[random() % pool.size()];
    }
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(text));
    const std::string in = test::encoderUnderTest().native(dir / "in.txt");
    std::vector<std::string> transcripts;
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "plain paths" : "vector paths");
        if (forced) {
            // The program inherits the variable from this process. It is removed right after the
            // run, before another test can start the encoder.
            setenv("CE_FORCE_SCALAR", "1", 1);
        }
        const auto run = test::encoderUnderTest().run({in}, dir.path());
        unsetenv("CE_FORCE_SCALAR");
        EXPECT_EQ(run.exitStatus, 0);
        transcripts.push_back(run.out);
        EXPECT_EQ(test::readFile(dir / "contracts.bin"), modelFile(text));
    }
    EXPECT_EQ(transcripts[0], transcripts[1]);
    // Makes sure the text did hold an unmapped character; A is 65. Without one, equal transcripts
    // would say nothing about the reports.
    EXPECT_NE(transcripts[0].find("Unexpected wchar: 65"), std::string::npos);
}

TEST(EndToEndExample, DumpShowsTheBundledListAsItsReadableSource) {
    const test::ScratchDirectory dir;
    fs::copy_file(fs::path(CE_EXAMPLES_DIR) / "contracts.txt", dir / "contracts.txt");
    ASSERT_EQ(test::encoderUnderTest()
                  .run({test::encoderUnderTest().native(dir / "contracts.txt")}, dir.path())
                  .exitStatus,
              0);
    const auto dump = test::runProcess({CE_DUMP_PATH, (dir / "contracts.bin").string()});
    EXPECT_EQ(dump.exitStatus, 0);
    // contracts.utf8.txt must change together with contracts.txt. It needs plain line feeds, no
    // empty lines, and U+FFFD for characters outside the table, since that is how the dump shows a
    // list.
    EXPECT_EQ(dump.out, test::readFile(fs::path(CE_EXAMPLES_DIR) / "contracts.utf8.txt"));
    EXPECT_EQ(dump.err, "");
}

}  // namespace
}  // namespace ce
