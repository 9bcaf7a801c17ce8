// The real contract-check in a scratch directory: the whole report, the exit status, the
// repaired list and what else is left in the directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/version.h"
#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/hebrew_ansi_file.h"
#include "support/process.h"
#include "support/terminal.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;

class CheckEndToEnd : public testing::Test {
  protected:
    test::ProcessResult check(const std::vector<std::string>& args) const {
        return encoderUnderTest().runTool(encoderUnderTest().check, args, dir.path());
    }

    // Runs contract-check with args and compares the whole transcript and the exit status.
    void expectRun(const std::vector<std::string>& args, int exitStatus,
                   const std::vector<std::string>& out, const std::string& err) const {
        const test::ProcessResult run = check(args);
        EXPECT_EQ(run.exitStatus, exitStatus);
        EXPECT_EQ(run.out, text(out));
        EXPECT_EQ(run.err, err);
    }

    // lines, each ended as the platform ends lines on standard output; redirected, the text
    // is UTF-8 on every platform.
    static std::string text(const std::vector<std::string>& lines) {
        std::string joined;
        for (const std::string& line : lines) {
            joined += line + encoderUnderTest().newline;
        }
        return joined;
    }

    test::ScratchDirectory dir;
};

// A list with each look-alike, in UTF-8 as Notepad saves it.
const std::string spoiledList =
    "כהן משה\u200F\r\n"
    "4821\u20130051234 ש\u05F4ח\r\n"
    "\u202Bלוי\u00A0שרה\u202C\r\n"
    "8104\u05BE0009981 ח\u05F3\r\n"
    "בָּרוּךְ\tאליהו\r\n";

const std::u16string repairedList =
    u"כהן משה\r\n"
    u"4821-0051234 ש\"ח\r\n"
    u"לוי שרה\r\n"
    u"8104-0009981 ח'\r\n"
    u"ברוך אליהו\r\n";

TEST_F(CheckEndToEnd, ReportsEveryFindingWithItsPosition) {
    test::writeFile(dir / "l.txt", spoiledList);
    const test::ProcessResult run = check({"l.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(
        run.out,
        text({"l.txt:1:1: error: the list is UTF-8 without a mark, not UCS-2 big-endian with the "
              "mark FE FF: contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\"; "
              "--fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\" [not-ucs2]",
              "l.txt:1:8: warning: U+200F right-to-left mark is not in the table: remove it; --fix "
              "does [invisible-character]",
              "l.txt:2:5: warning: – U+2013 en dash is not in the table: write - (U+002D) instead; "
              "--fix does [look-alike]",
              "l.txt:2:15: warning: ״ U+05F4 hebrew punctuation gershayim is not in the table: "
              "write \" (U+0022) instead; --fix does [look-alike]",
              "l.txt:3:1: warning: U+202B right-to-left embedding is not in the table: remove it; "
              "--fix does [invisible-character]",
              "l.txt:3:5: warning: U+00A0 no-break space is not in the table: write a space "
              "(U+0020) instead; --fix does [look-alike]",
              "l.txt:3:9: warning: U+202C pop directional formatting is not in the table: remove "
              "it; --fix does [invisible-character]",
              "l.txt:4:5: warning: ־ U+05BE hebrew punctuation maqaf is not in the table: write - "
              "(U+002D) instead; --fix does [look-alike]",
              "l.txt:4:15: warning: ׳ U+05F3 hebrew punctuation geresh is not in the table: write "
              "' (U+0027) instead; --fix does [look-alike]",
              "l.txt:5:2: warning: U+05B8 hebrew point qamats is not in the table: remove it; "
              "--fix does [hebrew-point]",
              "l.txt:5:3: warning: U+05BC hebrew point dagesh or mapiq is not in the table: remove "
              "it; --fix does [hebrew-point]",
              "l.txt:5:6: warning: U+05BC hebrew point dagesh or mapiq is not in the table: remove "
              "it; --fix does [hebrew-point]",
              "l.txt:5:8: warning: U+05B0 hebrew point sheva is not in the table: remove it; --fix "
              "does [hebrew-point]",
              "l.txt:5:9: warning: U+0009 character tabulation is not in the table: write a space "
              "(U+0020) instead; --fix does [look-alike]",
              "l.txt: 3 contracts, 2 data lines, 1 error, 13 warnings"}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::readFile(dir / "l.txt"), spoiledList);
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

TEST_F(CheckEndToEnd, CleanListHasOnlyItsSummary) {
    test::writeFile(dir / "l.txt", test::ucs2File(repairedList));
    const test::ProcessResult run = check({"l.txt"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, text({"l.txt: 3 contracts, 2 data lines, 0 errors, 0 warnings"}));
    EXPECT_EQ(run.err, "");
}

// What --fix says it changed in spoiledList.
const std::vector<std::string> spoiledListRepairs = {
    "l.txt: 1 x U+0009 character tabulation replaced by a space (U+0020)",
    "l.txt: 1 x U+00A0 no-break space replaced by a space (U+0020)",
    "l.txt: 1 x U+05B0 hebrew point sheva removed",
    "l.txt: 1 x U+05B8 hebrew point qamats removed",
    "l.txt: 2 x U+05BC hebrew point dagesh or mapiq removed",
    "l.txt: 1 x U+05BE hebrew punctuation maqaf replaced by - (U+002D)",
    "l.txt: 1 x U+05F3 hebrew punctuation geresh replaced by ' (U+0027)",
    "l.txt: 1 x U+05F4 hebrew punctuation gershayim replaced by \" (U+0022)",
    "l.txt: 1 x U+200F right-to-left mark removed",
    "l.txt: 1 x U+2013 en dash replaced by - (U+002D)",
    "l.txt: 1 x U+202B right-to-left embedding removed",
    "l.txt: 1 x U+202C pop directional formatting removed",
    "l.txt: converted from UTF-8 without a mark to UCS-2 big-endian with the mark FE FF",
};

TEST_F(CheckEndToEnd, FixWritesTheRepairedListAndSaysWhatItChanged) {
    struct Case {
        const char* name;
        std::string out;       // the OUT argument, where the repaired list lands
        std::string leftOver;  // the directory afterwards
    };
    const std::vector<Case> cases = {
        {"to a new file", "f.txt", "f.txt l.txt"},
        {"over the list itself", "l.txt", "l.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "f.txt");
        test::writeFile(dir / "l.txt", spoiledList);
        const test::ProcessResult run = check({"l.txt", "--fix", c.out});
        std::vector<std::string> expected = spoiledListRepairs;
        expected.push_back(c.out + ": 3 contracts, 2 data lines, 0 errors, 0 warnings");
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, text(expected));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(test::readFile(dir / c.out), test::ucs2File(repairedList));
        EXPECT_EQ(test::listDirectory(dir.path()), c.leftOver);

        // The repaired list has nothing left to fix.
        const test::ProcessResult again = check({c.out, "--fix", c.out});
        EXPECT_EQ(again.exitStatus, 0);
        EXPECT_EQ(again.out, text({c.out + ": 3 contracts, 2 data lines, 0 errors, 0 warnings"}));
        EXPECT_EQ(test::readFile(dir / c.out), test::ucs2File(repairedList));
    }
}

TEST_F(CheckEndToEnd, FixToStandardOutputReportsOnStandardError) {
    test::writeFile(dir / "l.txt", spoiledList);
    const test::ProcessResult run = check({"l.txt", "--fix", "-"});
    std::vector<std::string> expected = spoiledListRepairs;
    expected.push_back("-: 3 contracts, 2 data lines, 0 errors, 0 warnings");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, test::ucs2File(repairedList));
    EXPECT_EQ(run.err, text(expected));
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

// A sheet of contracts that Excel saved as CSV on a Hebrew Windows: a header row, cells
// copied from Word and the web, a row of blanks. Repaired with --columns, it is what its
// author meant, through the encoder and back out of contract-dump.
TEST_F(CheckEndToEnd, AnExcelSheetInHebrewAnsiBecomesTheListItsAuthorMeant) {
    test::writeFile(dir / "list.csv",
                    test::windows1255<char16_t>(u"שם;חשבון;סכום\r\n"
                                                u"כהן משה\u200F;4821\u20130051234;\"1,200.50\"\r\n"
                                                u"\"לוי \"\"שרה\"\"\";8104\u20130009981;\r\n"
                                                u"   ;;\r\n"
                                                u"בָּרוּךְ אליהו ; 0312-7775510;\r\n"));
    const test::ProcessResult checked = check({"list.csv"});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_TRUE(checked.out.starts_with(
        "list.csv:1:1: error: no mark and no UTF-8: read as Windows-1255 (Hebrew ANSI)"))
        << checked.out;
    EXPECT_NE(checked.out.find("list.csv:1:1: error: the list looks like a sheet saved as CSV (a "
                               "guess from its shape): 3 cells in every row, separated by "
                               "semicolons;"),
              std::string::npos)
        << checked.out;

    const test::ProcessResult fixed = check({"list.csv", "--fix", "list.txt", "--columns"});
    EXPECT_EQ(fixed.exitStatus, 0);
    EXPECT_EQ(
        fixed.out,
        text({"list.csv: 1 x U+05B0 hebrew point sheva removed",
              "list.csv: 1 x U+05B8 hebrew point qamats removed",
              "list.csv: 2 x U+05BC hebrew point dagesh or mapiq removed",
              "list.csv: 1 x U+200F right-to-left mark removed",
              "list.csv: 2 x U+2013 en dash replaced by - (U+002D)",
              "list.csv: 1 x a line that looked empty emptied",
              "list.csv: 1 x spaces at the end of a line removed",
              "list.csv: 1 x spaces before a line's first digit removed",
              "list.csv: 4 x a row of a sheet written as a name line and its data lines",
              "list.csv:1:1: note: the first row is a header: left out, as it names no contract",
              "list.csv: converted from Windows-1255 (Hebrew ANSI) to UCS-2 big-endian with the "
              "mark FE FF",
              "list.txt: 3 contracts, 4 data lines, 0 errors, 0 warnings"}));
    EXPECT_EQ(test::readFile(dir / "list.txt"),
              test::ucs2File(u"\r\nכהן משה\r\n4821-0051234\r\n1,200.50\r\nלוי \"שרה\"\r\n"
                             u"8104-0009981\r\n\r\nברוך אליהו\r\n0312-7775510\r\n"));

    ASSERT_EQ(encoderUnderTest().run({"list.txt"}, dir.path()).exitStatus, 0);
    // Written back as a list, the contracts are the sheet's rows, one line a cell.
    const test::ProcessResult dumped = encoderUnderTest().runTool(
        encoderUnderTest().dump, {"--ucs2", "back.txt", "contracts.bin"}, dir.path());
    EXPECT_EQ(dumped.exitStatus, 0) << dumped.err;
    EXPECT_EQ(test::readFile(dir / "back.txt"),
              test::ucs2File(u"כהן משה\r\n4821-0051234\r\n1,200.50\r\nלוי \"שרה\"\r\n"
                             u"8104-0009981\r\nברוך אליהו\r\n0312-7775510\r\n"));
    EXPECT_EQ(test::listDirectory(dir.path()), "back.txt contracts.bin list.csv list.txt");
}

TEST_F(CheckEndToEnd, RepairsWhatItCanAndReportsTheRest) {
    test::writeFile(dir / "l.txt", test::ucs2File(u"12\u2013\u20AC\n"));
    const test::ProcessResult run = check({"l.txt", "--fix", "f.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, text({"l.txt: 1 x U+2013 en dash replaced by - (U+002D)",
                             "f.txt:1:1: error: the first line is a data line: contract-encoder "
                             "stops with \"Contract rawData is not beginning with name\"; begin "
                             "the list with the name of its first contract [data-line-first]",
                             "f.txt:1:4: warning: € U+20AC euro sign is not in the table: "
                             "contract-encoder writes code 255 in its place; write it another way "
                             "or remove it (--fix leaves it) [not-in-table]",
                             "f.txt: 0 contracts, 1 data line, 1 error, 1 warning"}));
    EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(u"12-\u20AC\n"));
}

TEST_F(CheckEndToEnd, FailuresOfArgumentsAndFiles) {
    fs::create_directory(dir / "sub");
    test::writeFile(dir / "l.txt", test::ucs2File(u"א\n"));
    const std::string usage =
        text({"usage: contract-check [--quiet] [--format text|json] "
              "LIST... [--fix OUT [--columns]] | contract-check --help | "
              "contract-check --version"});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"no list", {}, usage},
        {"--fix with two lists", {"l.txt", "l.txt", "--fix", "f.txt"}, usage},
        {"--fix without OUT", {"l.txt", "--fix"}, usage},
        {"an unknown option", {"--loud", "l.txt"}, usage},
        {"an unknown format", {"--format", "xml", "l.txt"}, usage},
        {"--format without a format", {"l.txt", "--format"}, usage},
        {"--help with a list", {"--help", "l.txt"}, usage},
        {"a missing list",
         {"missing.txt"},
         text({"contract-check: cannot read missing.txt: No such file or directory"})},
        {"a directory as the list",
         {"sub"},
         text({"contract-check: cannot read sub: Is a directory"})},
        {"a directory in the way of OUT",
         {"l.txt", "--fix", "sub"},
         text({"contract-check: cannot write sub: " + encoderUnderTest().directoryInTheWay})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProcessResult run = check(c.args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(test::listDirectory(dir.path()), "l.txt sub");
        EXPECT_EQ(test::readFile(dir / "l.txt"), test::ucs2File(u"א\n"));
    }
}

TEST_F(CheckEndToEnd, HelpAndVersion) {
    const test::ProcessResult version = check({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, text({"contract-check " + std::string(ce::version)}));
    const test::ProcessResult help = check({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.out.starts_with("usage: contract-check [--quiet]")) << help.out;
}

TEST_F(CheckEndToEnd, SeveralListsInOneRun) {
    test::writeFile(dir / "clean.txt", test::ucs2File(repairedList));
    test::writeFile(dir / "dash.txt", test::ucs2File(u"א\u2013ב\n1\n"));
    const std::string clean = "clean.txt: 3 contracts, 2 data lines, 0 errors, 0 warnings";
    const std::vector<std::string> dash = {
        "dash.txt:1:2: warning: – U+2013 en dash is not in the table: write - (U+002D) "
        "instead; --fix does [look-alike]",
        "dash.txt: 1 contract, 1 data line, 0 errors, 1 warning"};
    struct Case {
        const char* name;
        std::vector<std::string> lists;
        std::vector<std::string> out;
        std::string err;
        int exitStatus;  // the worst of the lists'
    };
    const std::vector<Case> cases = {
        {"two clean lists", {"clean.txt", "clean.txt"}, {clean, clean}, "", 0},
        {"a list with findings", {"dash.txt", "clean.txt"}, {dash[0], dash[1], clean}, "", 1},
        {"a list that cannot be read",
         {"missing.txt", "dash.txt"},
         dash,
         text({"contract-check: cannot read missing.txt: No such file or directory"}),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRun(c.lists, c.exitStatus, c.out, c.err);
        EXPECT_EQ(test::listDirectory(dir.path()), "clean.txt dash.txt");
    }
}

TEST_F(CheckEndToEnd, QuietListsOnlyTheErrors) {
    test::writeFile(dir / "warned.txt", test::ucs2File(u"א\u2013ב\n"));
    test::writeFile(dir / "wrong.txt", test::ucs2File(u"12\u2013\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> out;
        int exitStatus;
    };
    const std::vector<Case> cases = {
        {"warnings only", {"--quiet", "warned.txt"}, {}, 0},
        {"an error and a warning",
         {"wrong.txt", "--quiet"},
         {"wrong.txt:1:1: error: the first line is a data line: contract-encoder stops with "
          "\"Contract rawData is not beginning with name\"; begin the list with the name of its "
          "first contract [data-line-first]"},
         1},
        {"repaired",
         {"--quiet", "wrong.txt", "--fix", "f.txt"},
         {"f.txt:1:1: error: the first line is a data line: contract-encoder stops with "
          "\"Contract rawData is not beginning with name\"; begin the list with the name of its "
          "first contract [data-line-first]"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRun(c.args, c.exitStatus, c.out, "");
    }
    EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(u"12-\n"));
}

// Non-ASCII characters are escaped, so that the objects pass any code page unchanged.
TEST_F(CheckEndToEnd, JsonHasOneObjectPerFinding) {
    test::writeFile(dir / "ש.txt", "א\u2013\n1\n");
    const std::string notUcs2 =
        R"j({"file":"\u05E9.txt","line":1,"column":1,"severity":"error","rule":"not-ucs2",)j"
        R"j("message":"the list is UTF-8 without a mark, not UCS-2 big-endian with the mark )j"
        R"j(FE FF: contract-encoder stops with \"\u05E9.txt is not it UC2-BE-BOM format\"; )j"
        R"j(--fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\"",)j"
        R"j("fixable":true})j";
    const std::string dash =
        R"j({"file":"\u05E9.txt","line":1,"column":2,"severity":"warning",)j"
        R"j("rule":"look-alike","message":"\u2013 U+2013 en dash is not in the table: write )j"
        R"j(- (U+002D) instead; --fix does","fixable":true})j";
    const test::ProcessResult run = check({"--format", "json", "ש.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, text({notUcs2, dash}));
    EXPECT_EQ(run.err, "");

    const test::ProcessResult quiet = check({"--format", "json", "--quiet", "ש.txt"});
    EXPECT_EQ(quiet.exitStatus, 1);
    EXPECT_EQ(quiet.out, text({notUcs2}));
}

TEST_F(CheckEndToEnd, AReportThatCannotBeWrittenIsTrouble) {
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "l.txt", test::ucs2File(repairedList));
    std::string command = "exec";
    for (const std::string& word : tools.command({"l.txt"}, tools.check)) {
        command += " '" + word + "'";
    }
    const test::ProcessResult run =
        test::runProcess({"sh", "-c", command + " >/dev/full"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.exitStatus, 2);
    // Wine's C library gives no reason.
    EXPECT_EQ(run.err,
              text({"contract-check: cannot write the report: " +
                    std::string(tools.windows ? "write error" : "No space left on device")}));
}

// A list larger than any list can be is refused: a file before it is read, an endless
// input once that much has been read, in little memory.
TEST_F(CheckEndToEnd, RefusesMoreThanFourGiB) {
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "big.txt", test::byteOrderMark);
    fs::resize_file(dir / "big.txt", (std::uint64_t{4} << 30) + 1);
    for (const std::string& list : {std::string("big.txt"), tools.native("/dev/zero")}) {
        SCOPED_TRACE(list);
        // Wine itself, and AddressSanitizer, need more address space than the limit leaves.
        test::ProcessOptions options;
        if (!tools.windows && !test::sanitized) {
            options.memoryLimit = 256ul << 20;
        }
        const test::ProcessResult run = tools.runTool(tools.check, {list}, dir.path(), options);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  text({"contract-check: cannot read " + list +
                        ": larger than 4294967296 bytes (4 GiB), the most contract-check reads"}));
    }
}

// In a console window of its own, as a double-click or a drop on the .exe opens, it waits
// for a key; started from a command prompt, or on Linux, it does not.
TEST_F(CheckEndToEnd, WaitsForAKeyOnlyInAWindowOfItsOwn) {
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "l.txt", test::ucs2File(repairedList));
    const std::string list = tools.native(dir / "l.txt");
    std::vector<std::string> fromAPrompt = tools.launcher;
    if (tools.windows) {
        fromAPrompt.insert(fromAPrompt.end(), {"cmd", "/c"});
    }
    fromAPrompt.insert(fromAPrompt.end(), {tools.native(tools.check), list});
    const std::string own = test::runOnTerminal(tools.command({list}, tools.check));
    const std::string prompted = test::runOnTerminal(fromAPrompt);
    EXPECT_NE(own.find(" 3 contracts, 2 data lines, 0 errors, 0 warnings"), std::string::npos)
        << own;
    EXPECT_EQ(own.find("Press any key") != std::string::npos, tools.windows) << own;
    EXPECT_NE(prompted.find(" 3 contracts"), std::string::npos) << prompted;
    EXPECT_EQ(prompted.find("Press any key"), std::string::npos) << prompted;
}

// Dropped on the .exe, after the report of a list that --fix would repair, Enter writes the
// repaired list beside it, and the offer says when that replaces an earlier one; the window
// then waits for a key as always.
TEST_F(CheckEndToEnd, OffersTheRepairInAWindowOfItsOwn) {
    const auto& tools = encoderUnderTest();
    const std::string offer = "Press Enter to write it, any other key not to: ";
    const struct {
        const char* what;
        std::optional<std::string> earlier;
        std::string offered;
    } cases[] = {
        {"no earlier repair", std::nullopt,
         "--fix can write the list repaired beside it, as "
         "l.fixed.txt." +
             offer},
        {"an earlier repair", "earlier",
         "--fix can write the list repaired beside it, as l.fixed.txt, replacing the "
         "l.fixed.txt already there." +
             offer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "l.fixed.txt");
        if (c.earlier) {
            test::writeFile(dir / "l.fixed.txt", *c.earlier);
        }
        test::writeFile(dir / "l.txt", spoiledList);
        std::string shown = test::runOnTerminal(
            tools.command({tools.native(dir / "l.txt")}, tools.check), "\r", true, offer);
        // The console breaks long lines at its width.
        std::erase(shown, '\r');
        std::erase(shown, '\n');
        if (!tools.windows) {
            EXPECT_EQ(shown.find(offer), std::string::npos) << shown;
            EXPECT_EQ(test::listDirectory(dir.path()), c.earlier ? "l.fixed.txt l.txt" : "l.txt");
            EXPECT_EQ(test::readFile(dir / "l.fixed.txt"), c.earlier);
            continue;
        }
        const std::string fixed = tools.native(dir / "l.fixed.txt");
        EXPECT_NE(shown.find(c.offered), std::string::npos) << shown;
        EXPECT_NE(shown.find(fixed + ": 3 contracts, 2 data lines, 0 errors, 0 warnings"),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("Press any key"), std::string::npos) << shown;
        EXPECT_EQ(test::listDirectory(dir.path()), "l.fixed.txt l.txt");
        EXPECT_EQ(test::readFile(dir / "l.fixed.txt"), test::ucs2File(repairedList));
        EXPECT_EQ(test::readFile(dir / "l.txt"), spoiledList);
    }
}

}  // namespace
}  // namespace ce
