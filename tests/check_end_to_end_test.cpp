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
#include "system/text_conversion.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;

// GoogleTest builds a new fixture object for each test, so no test sees the files of another. The
// tool runs with the scratch directory as its working directory, which is why lists are named
// relatively and the expected reports begin with plain names such as l.txt. Across the tests,
// status 0 stands for nothing left to report, 1 for a finding that remains or a list that was not
// written, and 2 for arguments, reading or writing that failed.
class CheckEndToEnd : public testing::Test {
  protected:
    // Gives back the raw result, for tests that look at part of a report or go on to use the
    // files; expectRun builds on it where the whole transcript is known.
    test::ProcessResult check(const std::vector<std::string>& args) const {
        return encoderUnderTest().runTool(encoderUnderTest().check, args, dir.path());
    }

    // Runs contract-check with args and compares the whole transcript and the exit status.
    void expectRun(const std::vector<std::string>& args, int exitStatus,
                   const std::vector<std::string>& out, const std::string& err) const {
        // The comparisons are EXPECT and not ASSERT, so a wrong status is shown together with the
        // output and the complaint that came with it.
        const test::ProcessResult run = check(args);
        EXPECT_EQ(run.exitStatus, exitStatus);
        EXPECT_EQ(run.out, text(out));
        EXPECT_EQ(run.err, err);
    }

    // lines, each ended as the platform ends lines on standard output; redirected, the text
    // is UTF-8 on every platform.
    static std::string text(const std::vector<std::string>& lines) {
        // The newline follows the last line as well, and no lines at all give an empty string.
        // Cases that expect silence, such as --quiet on a list with warnings only, rely on that
        // when they pass {}.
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
    // Without --fix the tool only reports: the list keeps its bytes, and nothing is created beside
    // it.
    EXPECT_EQ(test::readFile(dir / "l.txt"), spoiledList);
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

TEST_F(CheckEndToEnd, CleanListHasOnlyItsSummary) {
    // The repaired text, written in the encoding that the encoder takes, must pass without a
    // finding. This ties repairedList to the checks themselves, so the --fix tests below do not
    // merely compare the tool with a constant.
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

// Writing over the input is the delicate case: the list has to be read completely before its name
// holds the new content. Both cases use the same expectations, so the result may not depend on
// where it lands.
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
        // The first case leaves f.txt behind, and the second expects l.txt alone in the directory.
        // remove_all does not complain when there is nothing to remove, as on the first pass.
        fs::remove_all(dir / "f.txt");
        test::writeFile(dir / "l.txt", spoiledList);
        const test::ProcessResult run = check({"l.txt", "--fix", c.out});
        std::vector<std::string> expected = spoiledListRepairs;
        // Two names appear in one transcript: the repairs are told of the list that was read, and
        // the summary is of the list that was written.
        expected.push_back(c.out + ": 3 contracts, 2 data lines, 0 errors, 0 warnings");
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, text(expected));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(test::readFile(dir / c.out), test::ucs2File(repairedList));
        // An exact listing, so a temporary file left over from the writing would fail the test as
        // well.
        EXPECT_EQ(test::listDirectory(dir.path()), c.leftOver);

        // The repaired list has nothing left to fix.
        const test::ProcessResult again = check({c.out, "--fix", c.out});
        // Run on its own output, --fix must print the summary alone, with no line about a repair
        // or a conversion, and leave the same bytes. A repair that produced something another
        // repair wants to change would show here.
        EXPECT_EQ(again.exitStatus, 0);
        EXPECT_EQ(again.out, text({c.out + ": 3 contracts, 2 data lines, 0 errors, 0 warnings"}));
        EXPECT_EQ(test::readFile(dir / c.out), test::ucs2File(repairedList));
    }
}

// A sheet of one column from Google Sheets, its cells quoted, one holding a line break, and a
// numbered list that Word saved as Plain Text: --fix writes each as its lines, and has nothing
// to do the second time.
TEST_F(CheckEndToEnd, FixWritesTheLinesOfACellAndRemovesTheNumbersOfAWordList) {
    // Three cells, each in a different state: the first is unquoted, the second is quoted and
    // holds doubled quotes, and the third is quoted and holds a line break as well.
    test::writeFile(
        dir / "sheet.csv",
        "כהן משה\r\n\"4821-0051234 ש\"\"ח\"\r\n\"מלכה שמעון\n4777-7850429 ש\"\"ח\"\r\n");
    expectRun(
        {"sheet.csv", "--fix", "s.txt"}, 0,
        {"sheet.csv: 1 x a cell in quotation marks, as in a CSV, unquoted",
         "sheet.csv: 1 x a cell in quotation marks that holds a line break written as its "
         "lines, unquoted",
         "sheet.csv:2:1: note: repaired, the line begins with a digit: it is now a data line "
         "of the contract of line 1, \"כהן משה\"",
         "sheet.csv: converted from UTF-8 without a mark to UCS-2 big-endian with the mark FE "
         "FF",
         "s.txt: 2 contracts, 2 data lines, 0 errors, 0 warnings"},
        "");
    EXPECT_EQ(
        test::readFile(dir / "s.txt"),
        test::ucs2File(u"כהן משה\r\n4821-0051234 ש\"ח\r\nמלכה שמעון\r\n4777-7850429 ש\"ח\r\n"));

    // Windows-1255, as Word saves Plain Text on a Hebrew Windows.
    test::writeFile(dir / "word.txt",
                    "\xE0.\t\xEB\xE4\xEF \xEE\xF9\xE4\r\n4821\r\n\xE1.\t\xEC\xE5\xE9 "
                    "\xF9\xF8\xE4\r\n8104\r\n");
    // Only the two name lines start with a Hebrew letter, a full stop and a tab, so the count is 2
    // for a file of four lines. Nothing in the bytes says which code page they are in, so the
    // report adds that Windows-1255 is a guess and what to suspect if the letters look wrong.
    expectRun({"word.txt", "--fix", "w.txt"}, 0,
              {"word.txt: 2 x the number of a numbered list in Word removed",
               "word.txt: converted from Windows-1255 (Hebrew ANSI) to UCS-2 big-endian with the "
               "mark FE FF; Windows-1255 is a guess from the bytes: if the letters are wrong, the "
               "list is in another code page",
               "w.txt: 2 contracts, 2 data lines, 0 errors, 0 warnings"},
              "");
    EXPECT_EQ(test::readFile(dir / "w.txt"),
              test::ucs2File(u"כהן משה\r\n4821\r\nלוי שרה\r\n8104\r\n"));
    for (const char* out : {"s.txt", "w.txt"}) {
        SCOPED_TRACE(out);
        // If the file were missing, before would be empty text, but the comparison below would
        // still fail, because an empty optional equals no string.
        const std::string before = test::readFile(dir / out).value_or("");
        EXPECT_EQ(check({out, "--fix", out}).exitStatus, 0);
        EXPECT_EQ(test::readFile(dir / out), before);
    }
    EXPECT_EQ(test::listDirectory(dir.path()), "s.txt sheet.csv w.txt word.txt");
}

// With OUT given as "-" the list itself takes standard output, so the report has to move to
// standard error, or its lines would end up inside the list.
TEST_F(CheckEndToEnd, FixToStandardOutputReportsOnStandardError) {
    test::writeFile(dir / "l.txt", spoiledList);
    const test::ProcessResult run = check({"l.txt", "--fix", "-"});
    std::vector<std::string> expected = spoiledListRepairs;
    // The summary names the written list by its argument, so here it begins with "-:".
    expected.push_back("-: 3 contracts, 2 data lines, 0 errors, 0 warnings");
    EXPECT_EQ(run.exitStatus, 0);
    // Compared with the bytes of the file and not through text(): the list must leave the tool
    // unchanged, without the platform's newline translation.
    EXPECT_EQ(run.out, test::ucs2File(repairedList));
    EXPECT_EQ(run.err, text(expected));
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

// A sheet of contracts that Excel saved as CSV on a Hebrew Windows: a header row, cells
// copied from Word and the web, a row of blanks. Repaired with --columns, it is what its
// author meant, through the encoder and back out of contract-dump.
TEST_F(CheckEndToEnd, AnExcelSheetInHebrewAnsiBecomesTheListItsAuthorMeant) {
    // The separator is the semicolon, so the quoted "1,200.50" stays one cell with its comma. The
    // rest of the sheet gives the repairs something to do: doubled quotes inside a name, an empty
    // last cell, a row of blanks, points, a space after a name and another before a number.
    test::writeFile(dir / "list.csv",
                    test::windows1255<char16_t>(u"שם;חשבון;סכום\r\n"
                                                u"כהן משה\u200F;4821\u20130051234;\"1,200.50\"\r\n"
                                                u"\"לוי \"\"שרה\"\"\";8104\u20130009981;\r\n"
                                                u"   ;;\r\n"
                                                u"בָּרוּךְ אליהו ; 0312-7775510;\r\n"));
    // The check alone reports the two things that spoil the whole list, its encoding and its
    // columns. Both are errors at 1:1, and the encoding comes first, since the text below depends
    // on how the bytes were read.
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

    // The count of 4 rows is the three contracts and the row of blanks; the header has a note of
    // its own. The first contract has two numbers and the others one each, which makes 4 data
    // lines. An empty cell adds no line.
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
              "mark FE FF; Windows-1255 is a guess from the bytes: if the letters are wrong, the "
              "list is in another code page",
              "list.txt: 3 contracts, 4 data lines, 0 errors, 0 warnings"}));
    // The header and the row of blanks are each left as an empty line, the first at the top and
    // the second before the last contract. The summary counts neither as a contract.
    EXPECT_EQ(test::readFile(dir / "list.txt"),
              test::ucs2File(u"\r\nכהן משה\r\n4821-0051234\r\n1,200.50\r\nלוי \"שרה\"\r\n"
                             u"8104-0009981\r\n\r\nברוך אליהו\r\n0312-7775510\r\n"));

    // ASSERT, because the dump below reads the contracts.bin that this run writes; without it the
    // later failures would only hide the first one.
    ASSERT_EQ(encoderUnderTest().run({"list.txt"}, dir.path()).exitStatus, 0);
    // Written back as a list, the contracts are the sheet's rows, one line a cell.
    const test::ProcessResult dumped = encoderUnderTest().runTool(
        encoderUnderTest().dump, {"--ucs2", "back.txt", "contracts.bin"}, dir.path());
    EXPECT_EQ(dumped.exitStatus, 0) << dumped.err;
    // Compared with list.txt the two empty lines are gone, since they held no contract that could
    // come back; names, numbers and their order are the same.
    EXPECT_EQ(test::readFile(dir / "back.txt"),
              test::ucs2File(u"כהן משה\r\n4821-0051234\r\n1,200.50\r\nלוי \"שרה\"\r\n"
                             u"8104-0009981\r\nברוך אליהו\r\n0312-7775510\r\n"));
    EXPECT_EQ(test::listDirectory(dir.path()), "back.txt contracts.bin list.csv list.txt");
}

// Sheets as Excel saves them: a cell of text beside the numbers, a first contract with an empty
// cell, a name whose cell holds a line break, and "Unicode Text" whose last row ends in an empty
// cell. --fix --columns keeps each cell and each contract, says where a cell's text went, and a
// second run changes nothing.
TEST_F(CheckEndToEnd, ColumnsKeepEveryCellOfASheetAndEveryContract) {
    // Parts shared by the expected reports below. The file name, and the count where there is one,
    // are put in front of each, so the pieces begin with a space or a colon.
    const std::string converted =
        " converted from UTF-8 without a mark to UCS-2 big-endian with the mark FE FF";
    const std::string rows = " x a row of a sheet written as a name line and its data lines";
    const std::string joined =
        ": 1 x text of a cell that does not begin with a digit joined to "
        "its row's first line";
    const std::string note =
        " does not begin with a digit, so it cannot be a data line: joined "
        "to the row's first line, ";
    // The second cell of row 1 is text. On a line of its own it would begin a new contract,
    // because only a line that begins with a digit is data, so it is joined to the name with a
    // space. The note places it at column 5, after three letters and the semicolon. In row 2 the
    // middle cell is empty and simply adds nothing.
    test::writeFile(dir / "city.csv", "כהן;תל אביב;4821\r\nלוי;;8104\r\n");
    expectRun(
        {"city.csv", "--fix", "city.txt", "--columns"}, 0,
        {"city.csv: 2" + rows, "city.csv" + joined,
         "city.csv:1:5: note: the text \"תל אביב\"" + note + "\"כהן תל אביב\"",
         "city.csv:" + converted, "city.txt: 2 contracts, 2 data lines, 0 errors, 0 warnings"},
        "");
    EXPECT_EQ(test::readFile(dir / "city.txt"),
              test::ucs2File(u"כהן תל אביב\r\n4821\r\nלוי\r\n8104\r\n"));

    // The first row has a name and no number, much as a header would, but it must not be left out
    // as one. It stays a contract without data, which gives 3 contracts and 2 data lines.
    test::writeFile(dir / "first.csv", "כהן משה;\r\nלוי;4821\r\nכץ;8104\r\n");
    expectRun({"first.csv", "--fix", "first.txt", "--columns"}, 0,
              {"first.csv: 3" + rows, "first.csv:" + converted,
               "first.txt: 3 contracts, 2 data lines, 0 errors, 0 warnings"},
              "");
    const std::string firstContracts = test::ucs2File(u"כהן משה\r\nלוי\r\n4821\r\nכץ\r\n8104\r\n");
    EXPECT_EQ(test::readFile(dir / "first.txt"), firstContracts);
    // A second run with --columns, over the file itself, finds no columns any more. It must not
    // take the first name, which has no data line below it, for a header now.
    expectRun({"first.txt", "--fix", "first.txt", "--columns"}, 0,
              {"first.txt: 3 contracts, 2 data lines, 0 errors, 0 warnings"}, "");
    EXPECT_EQ(test::readFile(dir / "first.txt"), firstContracts);

    // The quoted name runs over two lines of the file, so the file has three lines but two rows.
    // The guess that this is a sheet has to count cells by row, with the quotes taken into
    // account, to find 2 cells in every row.
    test::writeFile(dir / "break.csv", "\"לוי\r\nשרה\";8104\r\nכהן;4821\r\n");
    const test::ProcessResult checked = check({"break.csv"});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_NE(checked.out.find("break.csv:1:1: error: the list looks like a sheet saved as CSV (a "
                               "guess from its shape): 2 cells in every row, separated by "
                               "semicolons;"),
              std::string::npos)
        << checked.out;
    expectRun(
        {"break.csv", "--fix", "break.txt", "--columns"}, 0,
        {"break.csv: 2" + rows, "break.csv" + joined,
         "break.csv:2:1: note: the text \"שרה\"" + note + "\"לוי שרה\"", "break.csv:" + converted,
         "break.txt: 2 contracts, 2 data lines, 0 errors, 0 warnings"},
        "");
    EXPECT_EQ(test::readFile(dir / "break.txt"),
              test::ucs2File(u"לוי שרה\r\n8104\r\nכהן\r\n4821\r\n"));

    // Tabs part the cells here. Elsewhere a tab is replaced by a space, but in a sheet that would
    // destroy the columns, so --fix without --columns converts the encoding, keeps the tabs and
    // says so. The status is 1 because the list it wrote still has something to report.
    test::writeFile(dir / "unicode.txt", "שם\tמספר\r\nכהן\t4821\r\nלוי\t\r\n");
    const test::ProcessResult plain = check({"unicode.txt", "--fix", "u.txt"});
    EXPECT_EQ(plain.exitStatus, 1);
    EXPECT_TRUE(plain.out.starts_with(
        text({"unicode.txt: tabs between the cells of a sheet left as they are, for --fix "
              "--columns",
              "unicode.txt:" + converted})))
        << plain.out;
    // The tabs are intact, even the one before the empty last cell, so the columns can still be
    // split in a later run.
    EXPECT_EQ(test::readFile(dir / "u.txt"), test::ucs2File(u"שם\tמספר\r\nכהן\t4821\r\nלוי\t\r\n"));
    // The second step starts from the file of the first, already in the right encoding, so no
    // conversion is reported. The count of rows leaves the header out, and the last row, whose
    // second cell is empty, becomes a contract without data: 2 contracts, 1 data line.
    expectRun({"u.txt", "--fix", "columns.txt", "--columns"}, 0,
              {"u.txt: 2" + rows,
               "u.txt:1:1: note: the first row is a header: left out, as it names no contract",
               "columns.txt: 2 contracts, 1 data line, 0 errors, 0 warnings"},
              "");
    EXPECT_EQ(test::readFile(dir / "columns.txt"), test::ucs2File(u"\r\nכהן\r\n4821\r\nלוי\r\n"));
    EXPECT_EQ(test::listDirectory(dir.path()),
              "break.csv break.txt city.csv city.txt columns.txt first.csv first.txt u.txt "
              "unicode.txt");
}

// An empty file, or one in no known encoding, is no list to repair: --fix writes nothing, not
// even over the list itself, and its error stays.
TEST_F(CheckEndToEnd, FixWritesNothingForAnEmptyListOrOneInNoKnownEncoding) {
    // report holds what follows the list's name and a colon, and reason is the end of the last
    // line, the one that says nothing was written.
    const struct List {
        std::string name;
        std::string bytes;
        std::string report;  // without the name
        std::string reason;
    } lists[] = {
        {"e.txt", "",
         "1:1: error: the list is empty: contract-encoder stops with \"e.txt is not it "
         "UC2-BE-BOM format\"; write its contracts in it, or check that it is the right file "
         "[empty-list]",
         "the list is empty"},
        {"u.txt", "\x81\x8a",
         "1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not "
         "Hebrew text in Windows-1255; open it in the program that made it and save it as "
         "Unicode (in Notepad: Save As, encoding \"UTF-16 BE\"); --fix cannot read it "
         "[unknown-encoding]",
         "the list is in no known encoding"},
    };
    for (const List& list : lists) {
        // Three places for OUT: a new file, the list itself and standard output. With two lists
        // this makes six runs.
        for (const std::string& out : {std::string("f.txt"), list.name, std::string("-")}) {
            SCOPED_TRACE(list.name + " --fix " + out);
            // Each run starts from an empty directory, so the listing at the end shows just what
            // this run left. A file written by an earlier run could otherwise be mistaken for one
            // of its own.
            fs::remove_all(dir.path());
            fs::create_directory(dir.path());
            test::writeFile(dir / list.name, list.bytes);
            const test::ProcessResult run = check({list.name, "--fix", out});
            const std::string report =
                text({list.name + ":" + list.report,
                      list.name + ": 0 contracts, 0 data lines, 1 error, 0 warnings",
                      list.name + ": nothing written to " + (out == "-" ? "standard output" : out) +
                          ": " + list.reason});
            EXPECT_EQ(run.exitStatus, 1);
            // For "-" the report goes to standard error even though no list follows, and standard
            // output stays empty, so a program that reads it gets no report in place of a list.
            EXPECT_EQ(run.out, out == "-" ? "" : report);
            EXPECT_EQ(run.err, out == "-" ? report : "");
            // Matters most when OUT is the list itself: its bytes must outlive a repair that was
            // refused.
            EXPECT_EQ(test::readFile(dir / list.name), list.bytes);
            EXPECT_EQ(test::listDirectory(dir.path()), list.name);
        }
    }
}

// The issue's Arabic name in Windows-1256, whose bytes are letters and points in
// Windows-1255 but not Hebrew words.
const std::string arabicList = "\xD3\xE1\xE3\xC7\xE4 \xE3\xCD\xE3\xCF\r\n1234-5678\r\n";

// A list in another code page is not taken for Hebrew in Windows-1255, so --fix writes
// nothing; named with --from, that reading is no guess, and --fix writes it.
TEST_F(CheckEndToEnd, ListsInOtherCodePagesAreNotConvertedAsHebrew) {
    // The start and the end of one long message; each case puts the number of misspelt words
    // between them.
    const std::string notHebrew =
        "1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not "
        "Hebrew text in Windows-1255: words spelt there as no Hebrew word is (a point after no "
        "letter, a final letter inside a word, a plain one at its end): ";
    const std::string advice =
        ", the first here; it seems in another code page, such as Arabic or Russian. Open it in "
        "the program that made it and save it as Unicode (in Notepad: Save As, encoding "
        "\"UTF-16 BE\"); if it is Windows-1255 all the same, --from windows-1255 reads it so and "
        "--fix converts it [unknown-encoding]";
    // misspelt is the share of words that break the spelling rules named in the message. Each list
    // has two words of letters, and its line of digits does not count as a word, so the share is
    // "1 of 2" or "2 of 2".
    struct Case {
        const char* name;
        std::string bytes;
        std::string misspelt;
    };
    const std::vector<Case> cases = {
        {"Arabic in Windows-1256", arabicList, "1 of 2"},
        {"Russian in Windows-1251", "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xE5\xF2\xF0\r\n1234\r\n",
         "2 of 2"},
        {"Russian in KOI8-R capitals", "\xE9\xF7\xE1\xEE\xEF\xF7 \xF0\xE5\xF4\xF2\r\n1234\r\n",
         "1 of 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / "l.txt", c.bytes);
        // The element type is std::string, so each literal is converted here and can be joined to
        // other text below. Whether OUT is new or the list itself, the list must remain alone and
        // unchanged.
        for (const std::string out : {"l.fixed.txt", "l.txt"}) {
            expectRun({"l.txt", "--fix", out}, 1,
                      {"l.txt:" + notHebrew + c.misspelt + advice,
                       "l.txt: 0 contracts, 0 data lines, 1 error, 0 warnings",
                       "l.txt: nothing written to " + out + ": the list is in no known encoding"},
                      "");
            EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
            EXPECT_EQ(test::readFile(dir / "l.txt"), c.bytes);
        }
    }

    test::writeFile(dir / "ar.txt", arabicList);
    // With --from the same bytes are read as Windows-1255 without the test of spelling. What was
    // Arabic becomes Hebrew letters and points, and the points are reported one by one at columns
    // 1, 4, 8 and 10. The message says "as --from names it" and does not speak of a guess.
    expectRun({"--from", "windows-1255", "ar.txt"}, 1,
              {"ar.txt:1:1: error: the list is Windows-1255 (Hebrew ANSI), as --from names it, not "
               "UCS-2 big-endian with the mark FE FF: contract-encoder stops with \"ar.txt is not "
               "it UC2-BE-BOM format\"; --fix converts it, or in Notepad: Save As, encoding "
               "\"UTF-16 BE\" [hebrew-ansi]",
               "ar.txt:1:1: warning: U+05C3 hebrew punctuation sof pasuq is not in the table: "
               "remove it; --fix does [hebrew-point]",
               "ar.txt:1:4: warning: U+05B7 hebrew point patah is not in the table: remove it; "
               "--fix does [hebrew-point]",
               "ar.txt:1:8: warning: U+05BD hebrew point meteg is not in the table: remove it; "
               "--fix does [hebrew-point]",
               "ar.txt:1:10: warning: U+05BF hebrew point rafe is not in the table: remove it; "
               "--fix does [hebrew-point]",
               "ar.txt: 1 contract, 1 data line, 1 error, 4 warnings"},
              "");
    // Here --from stands after the list, so options and names may come in any order. The
    // conversion line lacks the warning about a guess that the Hebrew lists above have. Without
    // the four points, five letters and the space between the words remain.
    expectRun(
        {"ar.txt", "--from", "windows-1255", "--fix", "ar.fixed.txt"}, 0,
        {"ar.txt: 1 x U+05B7 hebrew point patah removed",
         "ar.txt: 1 x U+05BD hebrew point meteg removed",
         "ar.txt: 1 x U+05BF hebrew point rafe removed",
         "ar.txt: 1 x U+05C3 hebrew punctuation sof pasuq removed",
         "ar.txt: converted from Windows-1255 (Hebrew ANSI) to UCS-2 big-endian with the mark "
         "FE FF",
         "ar.fixed.txt: 1 contract, 1 data line, 0 errors, 0 warnings"},
        "");
    EXPECT_EQ(test::readFile(dir / "ar.fixed.txt"), test::ucs2File(u"בדה דד\r\n1234-5678\r\n"));
}

// A pipe and a FIFO are read once, and give what the same list gives from a file: the check,
// --fix to a file (a sheet of tabs is repaired twice, so a pipe's bytes are kept for it) and
// --fix to standard output.
TEST_F(CheckEndToEnd, ReadsAPipeAndAFifoAsAFile) {
    const auto& tools = encoderUnderTest();
    if (tools.windows) {
        GTEST_SKIP() << "pipes and FIFOs of a POSIX shell";
    }
    struct List {
        const char* name;
        std::string bytes;
    };
    // Past the first block of UTF-8, a line in Windows-1255: the guess reads the bytes
    // kept of the pipe again, then goes on reading it.
    std::string pasted;
    // One round is 15 bytes of name line and 20 of data line, so 20000 rounds put 700000 bytes of
    // valid UTF-8 before the first byte that is not.
    for (int i = 0; i < 20000; ++i) {
        pasted += "כהן משה\r\n4821-0051234 ש\"ח\r\n";
    }
    pasted += test::windows1255<char16_t>(u"לוי שרה\r\n") + "8104-0009981 ש\"ח\r\n";
    // A file's check finds the size of the list as --fix repairs it in a read of its own,
    // where a stream's finds it as it goes: a carriage return alone whose line break would
    // make one contract too many, beside one whose line break fits.
    std::u16string tooMany;
    // These are 65534 contracts, and the last line added below is number 65535, the most that fit.
    // In "א\rב" a line break would begin one more contract, 65536, so it has to stay out. In
    // "א\r1" it would begin a data line, the number of contracts stays 65535, and the repair is
    // possible.
    for (int i = 0; i < 65534; ++i) {
        tooMany += u"א\r\n";
    }
    const std::vector<List> lists = {
        {"a line break too many", test::ucs2File(tooMany + u"א\rב\r\n")},
        {"a line break that fits", test::ucs2File(tooMany + u"א\r1\r\n")},
        {"UCS-2", test::ucs2File(u"כהן\u2013משה\r\n1\r\n")},
        {"UTF-8", spoiledList},
        {"UTF-8 with a line in Windows-1255 past the first block", pasted},
        {"Windows-1255", test::windows1255<char16_t>(u"כהן משה\r\n4821\r\n")},
        {"a sheet of tabs", test::ucs2File(u"שם\tחשבון\r\nכהן\t4821\r\nלוי\t8104\r\n")},
        {"no known encoding", arabicList},
        {"empty", ""},
    };
    // Each way names the list alike from a file and from a stream. The writer of the FIFO is
    // ended with the run, whether or not it opened the FIFO.
    struct Way {
        const char* name;
        std::string fromFile;
        std::string fromStream;
    };
    // Within the FIFO script, exec turns the background shell into cat itself, so that $! is the
    // process to end. Its other output goes to /dev/null, so the writer does not hold the output
    // of the run open. The status is saved before kill, because the script has to return that of
    // the tool. The pipe is read as /dev/stdin on both sides, so the reports carry the same name
    // and can be compared as they are.
    const Way ways[] = {
        {"a FIFO", "\"$0\" l.txt \"$@\"",
         "rm l.txt && mkfifo l.txt && { { exec cat list >l.txt; } >/dev/null 2>&1 & } && "
         "\"$0\" l.txt \"$@\"; status=$?; kill $! 2>/dev/null; exit $status"},
        {"a pipe", "\"$0\" /dev/stdin \"$@\" <list", "cat list | \"$0\" /dev/stdin \"$@\""},
    };
    const std::vector<std::string> runs[] = {{}, {"--fix", "out.txt"}, {"--fix", "-"}};
    // written is empty when the run left no out.txt, so comparing two outcomes compares both
    // whether a list was written and what is in it.
    struct Outcome {
        test::ProcessResult run;
        std::optional<std::string> written;
    };
    const auto outcome = [&](const std::string& bytes, const std::string& script,
                             const std::vector<std::string>& args) {
        // After a run with the FIFO, l.txt is still a FIFO. Opening it to write the next list
        // would block until someone reads it, so it is removed first. out.txt goes too, or a run
        // that writes nothing would seem to have written the last one's list.
        fs::remove(dir / "l.txt");
        fs::remove(dir / "out.txt");
        test::writeFile(dir / "l.txt", bytes);
        test::writeFile(dir / "list", bytes);
        // After sh -c and the script, the next argument becomes $0 and the rest "$@". The scripts
        // can so start the tool as "$0" and pass the arguments on without quoting them again.
        std::vector<std::string> argv = {"sh", "-c", script, tools.check};
        argv.insert(argv.end(), args.begin(), args.end());
        return Outcome{test::runProcess(argv, {.workingDirectory = dir.path()}),
                       test::readFile(dir / "out.txt")};
    };
    for (const List& list : lists) {
        for (const Way& way : ways) {
            // Nine lists, two ways and three sets of arguments make 54 pairs of runs. The file's
            // run is the standard for the stream's, so no report needs to be written out here.
            for (const std::vector<std::string>& args : runs) {
                SCOPED_TRACE(std::string(list.name) + " from " + way.name + ", " +
                             testing::PrintToString(args));
                const Outcome file = outcome(list.bytes, way.fromFile, args);
                const Outcome stream = outcome(list.bytes, way.fromStream, args);
                EXPECT_EQ(stream.run.exitStatus, file.run.exitStatus);
                EXPECT_EQ(stream.run.out, file.run.out);
                EXPECT_EQ(stream.run.err, file.run.err);
                EXPECT_EQ(stream.written, file.written);
                // Two runs that failed alike would agree in everything above. A status below 2
                // shows that the tool did read the list.
                EXPECT_LT(file.run.exitStatus, 2) << file.run.err;
            }
        }
    }
}

// A carriage return alone whose line break would make one contract too many is left, and
// the report on OUT says so, and why, as a check of OUT does.
TEST_F(CheckEndToEnd, FixSaysWhyItLeavesALineBreakOut) {
    // 65534 names and one more line make 65535 contracts, the most a list can have. The carriage
    // return inside that last line is the one in question: a line break in its place would make
    // 65536.
    std::u16string list;
    for (int i = 0; i < 65534; ++i) {
        list += u"א\r\n";
    }
    list += u"א\rב\r\n";
    test::writeFile(dir / "l.txt", test::ucs2File(list));
    // The report differs between the runs by the list's name alone, so one function serves for the
    // check and for both repairs. The finding is at 65535:2, after the single letter that begins
    // the line.
    const auto report = [&](const std::string& name) {
        return std::vector<std::string>{
            name +
                ":1:1: warning: the list has names and no data lines: each line is a contract "
                "of its own with no data; a data line begins with a digit [no-data-lines]",
            name +
                ":65535:2: warning: a carriage return alone: editors show a line break here, "
                "but contract-encoder drops it and joins this line and the next; --fix leaves "
                "it: with the line breaks it would put in, the list would have 65536 "
                "contracts, and at most 65535 fit [lone-cr]",
            name + ": 65535 contracts, 0 data lines, 0 errors, 2 warnings"};
    };
    // The list is already in the right encoding and nothing else can be repaired, so no line about
    // a repair comes before the report. OUT is an exact copy, and the status is 1 because two
    // warnings remain.
    expectRun({"l.txt", "--fix", "f.txt"}, 1, report("f.txt"), "");
    EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(list));
    expectRun({"f.txt"}, 1, report("f.txt"), "");
    expectRun({"l.txt", "--fix", "l.txt"}, 1, report("l.txt"), "");
    EXPECT_EQ(test::readFile(dir / "l.txt"), test::ucs2File(list));
    EXPECT_EQ(test::listDirectory(dir.path()), "f.txt l.txt");
}

TEST_F(CheckEndToEnd, RepairsWhatItCanAndReportsTheRest) {
    // One line holds three things at once: a dash that can be repaired, a character without a
    // replacement and a digit where the first name belongs. The report after the repair is on
    // f.txt; its column 4 for the euro sign still holds because the dash was replaced by a single
    // character.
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
    // The line ended in a line feed alone, and it still does: --fix does not change line endings
    // to CR LF.
    EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(u"12-\u20AC\n"));
}

TEST_F(CheckEndToEnd, FixOfAListInNoKnownEncodingWritesNothingAndSaysSo) {
    // The first byte is that of the mark FE FF, but 80 follows it, so half a mark must not be
    // taken for a whole one. The bytes are not valid UTF-8 either.
    test::writeFile(dir / "l.txt", "\xFE\x80\x81");
    expectRun({"l.txt", "--fix", "f.txt"}, 1,
              {"l.txt:1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not "
               "UTF-8, and not Hebrew text in Windows-1255; open it in the program that made it "
               "and save it as Unicode (in Notepad: Save As, encoding \"UTF-16 BE\"); --fix "
               "cannot read it [unknown-encoding]",
               "l.txt: 0 contracts, 0 data lines, 1 error, 0 warnings",
               "l.txt: nothing written to f.txt: the list is in no known encoding"},
              "");
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

TEST_F(CheckEndToEnd, FailuresOfArgumentsAndFiles) {
    // A directory serves twice below: as a list that cannot be read, and as an OUT that cannot be
    // replaced.
    fs::create_directory(dir / "sub");
    test::writeFile(dir / "l.txt", test::ucs2File(u"א\n"));
    // The literals join into a single line, so a mistake in the arguments prints one line of usage
    // on standard error.
    const std::string usage =
        text({"usage: contract-check [--quiet] [--format text|json] [--lang en|he] "
              "[--from windows-1255|cp862] LIST... [--fix OUT [--columns]] | contract-check "
              "--help | "
              "contract-check --version"});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // Missing values, unknown values and impossible combinations all lead to the same usage text.
    // The last three cases have valid arguments and fail on the files instead, each with a message
    // that names the file and the reason. The reason for a directory in the way of OUT depends on
    // the platform and comes from the description of the tools.
    const std::vector<Case> cases = {
        {"no list", {}, usage},
        {"--fix with two lists", {"l.txt", "l.txt", "--fix", "f.txt"}, usage},
        {"--fix without OUT", {"l.txt", "--fix"}, usage},
        {"an unknown option", {"--loud", "l.txt"}, usage},
        {"an unknown format", {"--format", "xml", "l.txt"}, usage},
        {"--format without a format", {"l.txt", "--format"}, usage},
        {"an encoding --from does not name", {"--from", "utf-8", "l.txt"}, usage},
        {"--from without an encoding", {"l.txt", "--from"}, usage},
        {"a language --lang does not know", {"--lang", "fr", "l.txt"}, usage},
        {"--lang without a language", {"l.txt", "--lang"}, usage},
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
        // Status 2 keeps a run that failed apart from a list with findings, which gives 1.
        // Standard output stays empty, so a script that reads the report is not given a complaint
        // as if it were a finding.
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        // None of the runs may leave anything behind, not even the one that got as far as writing
        // OUT.
        EXPECT_EQ(test::listDirectory(dir.path()), "l.txt sub");
        EXPECT_EQ(test::readFile(dir / "l.txt"), test::ucs2File(u"א\n"));
    }
}

TEST_F(CheckEndToEnd, HelpAndVersion) {
    const test::ProcessResult version = check({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // The version is taken from the constant in the sources, so this line needs no change when the
    // number does.
    EXPECT_EQ(version.out, text({"contract-check " + std::string(ce::version)}));
    const test::ProcessResult help = check({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    // Only the beginning is compared, which leaves the wording of the help free to change.
    EXPECT_TRUE(help.out.starts_with("usage: contract-check [--quiet]")) << help.out;
}

TEST_F(CheckEndToEnd, SeveralListsInOneRun) {
    // One list without findings and one with a single warning; the cases combine them with each
    // other and with a name that does not exist.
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
    // The reports follow each other in the order of the arguments, and a list given twice is
    // reported twice. The missing list comes first in its case to show that a failure does not
    // keep the next one from being checked: its findings are still printed, while the status is
    // the 2 of the failure and not the 1 of the warning.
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

// --quiet takes the warnings and the summary out of the report, and warnings out of the status
// too: the list with a warning only gives 0 here, where a run without the option gives 1.
TEST_F(CheckEndToEnd, QuietListsOnlyTheErrors) {
    test::writeFile(dir / "warned.txt", test::ucs2File(u"א\u2013ב\n"));
    test::writeFile(dir / "wrong.txt", test::ucs2File(u"12\u2013\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> out;
        int exitStatus;
    };
    // In the last case the repair of the dash goes unmentioned, and only the error that --fix
    // cannot repair is printed, under the name of the written list.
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
    // Silence does not mean that nothing was done: the dash was still replaced in the written
    // list.
    EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(u"12-\n"));
}

// Non-ASCII characters are escaped, so that the objects pass any code page unchanged. The
// summary, with its counts, is the last object, as its line is in text; --quiet leaves it out.
// The summary names the encoding the list was read in, as the findings do; a list in none
// known has none.
TEST_F(CheckEndToEnd, JsonSummaryNamesTheEncodingTheListWasReadIn) {
    const std::string lines = "\u05D0\n1\n";
    // An array and not a pointer, because the bytes contain zeros. The string is built below from
    // sizeof picture - 1 bytes, which leaves out the terminator alone; built from a pointer it
    // would end at the first zero.
    const char picture[] = "\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x01\x00";
    // encoding is the raw JSON value with its quotes, so that the picture's null can be told from
    // the text "null". The delimiter j is needed where the value ends in a parenthesis and a
    // quote, which would close a plain raw string too early.
    const struct {
        const char* name;
        std::string bytes;
        const char* encoding;
    } cases[] = {
        {"UCS-2 big-endian", test::ucs2File(u"\u05D0\n1\n"),
         R"("UCS-2 big-endian with the mark FE FF")"},
        {"UTF-8", lines, R"("UTF-8 without a mark")"},
        {"UTF-8 with a line in Windows-1255", lines + "\xE0\xE1\n1\n" + lines,
         R"j("UTF-8 without a mark, with lines in Windows-1255 (Hebrew ANSI)")j"},
        {"Windows-1255", "\xEB\xE4\xEF \xEE\xF9\xE4\r\n1\r\n", R"j("Windows-1255 (Hebrew ANSI)")j"},
        {"a picture", std::string(picture, sizeof picture - 1), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / "l.txt", c.bytes);
        const test::ProcessResult run = check({"--format", "json", "l.txt"});
        // The summary is the last object, so the last place where an object begins is the start of
        // it. Earlier objects are findings, which can name an encoding in their parameters.
        const std::string last = run.out.substr(run.out.rfind("{\"file\""));
        // The commas and the key that follows are part of the search, so the value must match from
        // end to end: "UTF-8 without a mark" cannot pass for the longer name with lines in
        // Windows-1255.
        EXPECT_NE(last.find(std::string(",\"encoding\":") + c.encoding + ",\"summary\":"),
                  std::string::npos)
            << last;
    }
}

TEST_F(CheckEndToEnd, JsonHasOneObjectPerFindingThenTheSummary) {
    // The file's name is Hebrew too, which shows that names are escaped like messages, both in the
    // file field and inside the parameters.
    test::writeFile(dir / "ש.txt", "א\u2013\n1\n");
    const std::string notUcs2 =
        R"j({"file":"\u05E9.txt","line":1,"column":1,"severity":"error","rule":"not-ucs2",)j"
        R"j("form":"not-ucs2","parameters":{"encoding":"UTF-8 without a mark",)j"
        R"j("stops":"\u05E9.txt is not it UC2-BE-BOM format"},"message":"the list is UTF-8 without a mark, not UCS-2 big-endian with the mark )j"
        R"j(FE FF: contract-encoder stops with \"\u05E9.txt is not it UC2-BE-BOM format\"; )j"
        R"j(--fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\"",)j"
        R"j("fixable":true})j";
    const std::string dash =
        R"j({"file":"\u05E9.txt","line":1,"column":2,"severity":"warning",)j"
        R"j("rule":"look-alike","form":"look-alike","parameters":{"character":"U+2013"},)j"
        R"j("message":"\u2013 U+2013 en dash is not in the table: write )j"
        R"j(- (U+002D) instead; --fix does","fixable":true})j";
    const std::string summary =
        R"j({"file":"\u05E9.txt","contracts":1,"dataLines":1,"errors":1,"warnings":1,)j"
        R"j("encoding":"UTF-8 without a mark","summary":"1 contract, 1 data line, 1 error, 1 warning"})j";
    const test::ProcessResult run = check({"--format", "json", "ש.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, text({notUcs2, dash, summary}));
    EXPECT_EQ(run.err, "");

    // As in text, --quiet drops the warning and the summary, and the object of the error remains
    // exactly as it was.
    const test::ProcessResult quiet = check({"--format", "json", "--quiet", "ש.txt"});
    EXPECT_EQ(quiet.exitStatus, 1);
    EXPECT_EQ(quiet.out, text({notUcs2}));
}

// What the text report says besides its findings and its summary is in JSON too, each line
// an object with the severity "note": how many findings of a kind are not listed, what --fix
// did and why it wrote nothing.
TEST_F(CheckEndToEnd, JsonGivesEachNoteAsAnObjectOfItsOwn) {
    // Every contract here has one data line with a dash, so 101 findings of one kind arise, one
    // more than the report lists.
    std::u16string dashes;
    std::vector<std::string> unlisted;
    for (int i = 1; i <= 101; ++i) {
        dashes += u"א\r\n1\u20132\r\n";
        if (i <= 100) {
            unlisted.push_back(
                R"j({"file":"d.txt","line":)j" + std::to_string(2 * i) +
                R"j(,"column":2,"severity":"warning","rule":"look-alike","form":"look-alike",)j"
                R"j("parameters":{"character":"U+2013"},"message":"\u2013 )j"
                R"j(U+2013 en dash is not in the table: write - (U+002D) instead; --fix does",)j"
                R"j("fixable":true})j");
        }
    }
    unlisted.push_back(
        R"j({"file":"d.txt","severity":"note","rule":"look-alike","form":"unlisted/character",)j"
        R"j("parameters":{"count":"1","character":"U+2013"},"message":"1 more finding )j"
        R"j(of this kind not listed: \u2013 U+2013 en dash"})j");
    unlisted.push_back(
        R"j({"file":"d.txt","contracts":101,"dataLines":101,"errors":0,"warnings":101,)j"
        R"j("encoding":"UCS-2 big-endian with the mark FE FF",)j"
        R"j("summary":"101 contracts, 101 data lines, 0 errors, 101 warnings"})j");
    test::writeFile(dir / "d.txt", test::ucs2File(dashes));
    // A header, one row and a mark to remove: a small sheet that sets off a plain repair, the
    // splitting of columns, the note on the header and the conversion in a single run.
    test::writeFile(dir / "s.csv", "שם;חשבון\r\nכהן\u200F;4821\r\n");
    test::writeFile(dir / "e.txt", "");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitStatus;
        std::vector<std::string> out;
    };
    // Notes of repairs carry a "repair" field, notes about findings a "rule", and the note on the
    // header has a place in the file but neither of the two. The objects before the summary bear
    // the name of the list read, and the summary that of the list written. When nothing is
    // written, the report stays on e.txt and a note at the end gives the reason in place of a
    // second report.
    const std::vector<Case> cases = {
        {"findings past the first hundred of a kind", {"--format", "json", "d.txt"}, 1, unlisted},
        {"the repairs of --fix",
         {"--format", "json", "s.csv", "--fix", "s.txt", "--columns"},
         0,
         {R"j({"file":"s.csv","severity":"note","repair":"removed","form":"repair/removed",)j"
          R"j("parameters":{"count":"1","named":"U+200F"},"message":"1 x U+200F right-to-left mark )j"
          R"j(removed"})j",
          R"j({"file":"s.csv","severity":"note","repair":"csv-columns",)j"
          R"j("form":"repair/csv-columns","parameters":{"count":"1"},)j"
          R"j("message":"1 x a row of a sheet written as a )j"
          R"j(name line and its data lines"})j",
          R"j({"file":"s.csv","line":1,"column":1,"severity":"note","form":"note/header",)j"
          R"j("parameters":{},"message":"the first row )j"
          R"j(is a header: left out, as it names no contract"})j",
          R"j({"file":"s.csv","severity":"note","repair":"converted","form":"repair/converted",)j"
          R"j("parameters":{"encoding":"UTF-8 without a mark"},"message":"converted from UTF-8 without a )j"
          R"j(mark to UCS-2 big-endian with the mark FE FF"})j",
          R"j({"file":"s.txt","contracts":1,"dataLines":1,"errors":0,"warnings":0,)j"
          R"j("encoding":"UCS-2 big-endian with the mark FE FF",)j"
          R"j("summary":"1 contract, 1 data line, 0 errors, 0 warnings"})j"}},
        {"--quiet leaves the notes of --fix out",
         {"--format", "json", "--quiet", "s.csv", "--fix", "s.txt", "--columns"},
         0,
         {}},
        {"nothing written",
         {"--format", "json", "e.txt", "--fix", "f.txt"},
         1,
         {R"j({"file":"e.txt","line":1,"column":1,"severity":"error","rule":"empty-list",)j"
          R"j("form":"empty-list","parameters":{"stops":"e.txt is not it UC2-BE-BOM format"},)j"
          R"j("message":"the list is empty: contract-encoder stops with \"e.txt is not it )j"
          R"j(UC2-BE-BOM format\"; write its contracts in it, or check that it is the right )j"
          R"j(file","fixable":false})j",
          R"j({"file":"e.txt","contracts":0,"dataLines":0,"errors":1,"warnings":0,)j"
          R"j("encoding":"UTF-8 without a mark",)j"
          R"j("summary":"0 contracts, 0 data lines, 1 error, 0 warnings"})j",
          R"j({"file":"e.txt","severity":"note","form":"unwritten/empty-list",)j"
          R"j("parameters":{"out":"f.txt"},"message":"nothing written to f.txt: the )j"
          R"j(list is empty"})j"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRun(c.args, c.exitStatus, c.out, "");
    }
    // Looked at after the loop, so this is the list of the run with --quiet, which printed nothing
    // and still had to write it. The empty first line is where the header stood.
    EXPECT_EQ(test::readFile(dir / "s.txt"), test::ucs2File(u"\r\nכהן\r\n4821\r\n"));
    // f.txt is missing from the listing, as the empty list gave nothing to write.
    EXPECT_EQ(test::listDirectory(dir.path()), "d.txt e.txt s.csv s.txt");
}

// --lang he: the same report in Hebrew, the rules, file names and code points as they are;
// in JSON the same form and parameters, with the Hebrew words.
TEST_F(CheckEndToEnd, HebrewReportsTheSameFindingsInHebrew) {
    // Two findings of different kinds, a character to replace and a space at the end of a line,
    // and counts of one, which Hebrew writes with the noun first and the word for one after it.
    test::writeFile(dir / "l.txt", "א\u05be\n1 \n");
    const test::ProcessResult run = check({"--lang", "he", "l.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out,
              text({"l.txt:1:1: error: הרשימה בקידוד UTF-8 בלי סימן, ולא UCS-2 big-endian עם "
                    "הסימן FE FF: contract-encoder נעצר בהודעה \"l.txt is not it UC2-BE-BOM "
                    "format\"; התיקון ממיר אותה, או בפנקס הרשימות: \"שמירה בשם\", קידוד "
                    "\"UTF-16 BE\" [not-ucs2]",
                    "l.txt:1:2: warning: ־ U+05BE מקף אינו בטבלה: כתבו במקומו - (U+002D); "
                    "התיקון עושה זאת [look-alike]",
                    "l.txt:2:2: warning: רווחים בסוף השורה: contract-encoder שומר אותם כחלק "
                    "ממנה; התיקון מוחק אותם [trailing-space]",
                    "l.txt: חוזה אחד, שורת נתונים אחת, שגיאה אחת, 2 אזהרות"}));
    // The repairs are worded for their count: one replacement is "once" in brackets and one line
    // is "one line", not the digit 1. The names of the rules do not appear here, since only
    // findings carry them.
    const test::ProcessResult fixed = check({"--lang", "he", "l.txt", "--fix", "f.txt"});
    EXPECT_EQ(fixed.exitStatus, 0);
    EXPECT_EQ(fixed.out, text({"l.txt: U+05BE מקף: במקומו נכתב - (U+002D) (פעם אחת)",
                               "l.txt: רווחים בסוף שורה אחת נמחקו",
                               "l.txt: הומרה מ-UTF-8 בלי סימן ל-UCS-2 big-endian עם הסימן FE FF",
                               "f.txt: חוזה אחד, שורת נתונים אחת, 0 שגיאות, 0 אזהרות"}));
    const test::ProcessResult json = check({"--lang", "he", "--format", "json", "l.txt"});
    EXPECT_NE(json.out.find(R"j("rule":"look-alike","form":"look-alike","parameters":)j"
                            R"j({"character":"U+05BE"},"message":"\u05BE U+05BE \u05DE\u05E7)j"
                            R"j(\u05E3 \u05D0\u05D9\u05E0\u05D5 )j"),
              std::string::npos)
        << json.out;
}

// With --fix, what it did comes first, a note for each line the text would print, naming
// the repair, then the report on the list written.
TEST_F(CheckEndToEnd, JsonWithFixSaysWhatItDidThenReportsTheRepairedList) {
    test::writeFile(dir / "l.txt", "א\u2013\n1\n");
    // The findings of l.txt itself are not listed: its dash and its encoding appear as notes of
    // what was done about them. The only report is that of f.txt, which is clean, so the status is
    // 0.
    const test::ProcessResult run = check({"--format", "json", "l.txt", "--fix", "f.txt"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, text({R"j({"file":"l.txt","severity":"note","repair":"replaced",)j"
                             R"j("form":"repair/replaced",)j"
                             R"j("parameters":{"count":"1","named":"U+2013"},"message":"1 x )j"
                             R"j(U+2013 en dash replaced by - (U+002D)"})j",
                             R"j({"file":"l.txt","severity":"note","repair":"converted",)j"
                             R"j("form":"repair/converted",)j"
                             R"j("parameters":{"encoding":"UTF-8 without a mark"},"message":)j"
                             R"j("converted from UTF-8 without a mark to UCS-2 big-endian with )j"
                             R"j(the mark FE FF"})j",
                             R"j({"file":"f.txt","contracts":1,"dataLines":1,"errors":0,)j"
                             R"j("warnings":0,"encoding":"UCS-2 big-endian with the mark FE FF",)j"
                             R"j("summary":"1 contract, 1 data line, 0 errors, )j"
                             R"j(0 warnings"})j"}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(u"א-\n1\n"));
}

TEST_F(CheckEndToEnd, AReportThatCannotBeWrittenIsTrouble) {
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "l.txt", test::ucs2File(repairedList));
    // Wine's C library gives no reason.
    const std::string noSpace = tools.windows ? "write error" : "No space left on device";
    // /dev/full accepts being opened and fails each write for want of space, so the failure shows
    // up when the report is written or flushed and not before.
    const struct Case {
        std::vector<std::string> args;
        std::string redirection;  // of the stream that cannot be written
        std::string out;
        std::string err;
    } cases[] = {
        {{"l.txt"},
         ">/dev/full",
         "",
         text({"contract-check: cannot write the report: " + noSpace})},
        // The repaired list is written, its report is lost: the complaint too.
        {{"l.txt", "--fix", "-"}, "2>/dev/full", test::ucs2File(repairedList), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirection);
        // Run through a shell, because the redirection has to be in place before the tool starts.
        const test::ProcessResult run = test::runProcess(
            {"sh", "-c", tools.shellCommand(c.args, tools.check) + " " + c.redirection},
            {.workingDirectory = dir.path()});
        // In the second case the list on standard output is complete and the stream for the
        // complaint is the one that fails, so the status is the only sign of trouble left to the
        // caller.
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
    }
}

// Standard output redirected into the list, by any of its names, would be read back as the
// list goes on (a list of 90 MB grew to 4 GB): refused before a byte is written.
TEST_F(CheckEndToEnd, FixToStandardOutputThatIsTheListIsRefused) {
    const auto& tools = encoderUnderTest();
    const struct {
        std::string redirection;
        std::string listAfter;  // what the shell leaves of it
    } cases[] = {
        {">>l.txt", spoiledList},
        {">>hard.txt", spoiledList},
        {">l.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection);
        // create_hard_link fails if the name exists, so the link of the previous case goes first.
        // It is made after l.txt is written, so that both names stand for the same file.
        fs::remove_all(dir / "hard.txt");
        test::writeFile(dir / "l.txt", spoiledList);
        fs::create_hard_link(dir / "l.txt", dir / "hard.txt");
        const test::ProcessResult run =
            test::runProcess(tools.redirected({"l.txt", "--fix", "-"}, tools.check, c.redirection),
                             {.workingDirectory = dir.path()});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(
            run.err,
            text({"contract-check: cannot write standard output: it is the list being read"}));
        // For the two cases that append, this shows that not one byte was added before the
        // refusal.
        EXPECT_EQ(test::readFile(dir / "l.txt"), c.listAfter);
        EXPECT_EQ(test::listDirectory(dir.path()), "hard.txt l.txt");
    }
}

// A list larger than any list can be is refused: a file before it is read, an endless
// input once that much has been read, in little memory.
TEST_F(CheckEndToEnd, RefusesMoreThanFourGiB) {
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "big.txt", test::byteOrderMark);
    // 4 << 30 is 4294967296, so the file is one byte over the limit, the smallest size that must
    // be refused. The shift is done in 64 bits, as the result does not fit in 32. Growing the file
    // this way fills it with zeros without the test having to write them.
    fs::resize_file(dir / "big.txt", (std::uint64_t{4} << 30) + 1);
    for (const std::string& list : {std::string("big.txt"), tools.native("/dev/zero")}) {
        SCOPED_TRACE(list);
        // Wine itself, and AddressSanitizer, need more address space than the limit leaves.
        test::ProcessOptions options;
        if (!tools.windows && !test::sanitized) {
            // 256 MiB, a sixteenth of the limit on input. A tool that collected what it reads from
            // /dev/zero before refusing it would run out of memory long before 4 GiB and give
            // another message.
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

// A line one character longer than the 1048576 that the checks hold is an error; --fix
// writes no list with it: nothing to a file, the lines before it to standard output.
TEST_F(CheckEndToEnd, ALineTooLongToHoldIsAnErrorAndFixWritesNoListWithIt) {
    // 1048577 characters, one more than can be held, so this is the shortest line that fails.
    const std::u16string longLine((std::size_t{1} << 20) + 1, u'א');
    // A line before the long one and one after it: the first shows what reaches standard output,
    // the last that checking goes on behind the long line. The last line has no line break and
    // still counts as a data line.
    const std::string list = test::ucs2File(u"כהן\r\n" + longLine + u"\r\n1\u200F");
    const std::vector<std::string> report = {
        "l.txt:2:1048577: error: the line has 1048577 characters, more than 1048576: no "
        "contracts list has a line that long; only its first 1048576 are checked, and --fix "
        "writes no list with it; check that it is the right file [line-too-long]",
        "l.txt:3:2: warning: U+200F right-to-left mark is not in the table: remove it; --fix "
        "does [invisible-character]",
        "l.txt: 2 contracts, 1 data line, 1 error, 1 warning",
    };
    const std::string tooLong = "line 2 is longer than 1048576 characters, too long to repair";
    test::writeFile(dir / "l.txt", list);
    expectRun({"l.txt"}, 1, report, "");
    for (const std::string out : {"f.txt", "l.txt"}) {
        SCOPED_TRACE(out);
        std::vector<std::string> expected = report;
        expected.push_back("l.txt: nothing written to " + out + ": " + tooLong);
        expectRun({"l.txt", "--fix", out}, 1, expected, "");
        // OUT may be the list itself, so the long line must be met before anything takes the
        // list's place. After both runs the list has its old bytes, and no half-written file is
        // left.
        EXPECT_EQ(test::readFile(dir / "l.txt"), list);
        EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
    }
    std::vector<std::string> expected = report;
    expected.push_back("l.txt: standard output holds the lines before line 2 only: " + tooLong);
    const test::ProcessResult run = check({"l.txt", "--fix", "-"});
    // Status 2 and not 1, unlike the runs that write to a file, since whoever reads standard
    // output now has an incomplete list.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, test::ucs2File(u"כהן\r\n"));
    EXPECT_EQ(run.err, text(expected));
}

// In a console window of its own, as a double-click or a drop on the .exe opens, it waits
// for a key; started from a command prompt, or on Linux, it does not.
TEST_F(CheckEndToEnd, WaitsForAKeyOnlyInAWindowOfItsOwn) {
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "l.txt", test::ucs2File(repairedList));
    const std::string list = tools.native(dir / "l.txt");
    // The same tool and list are started in two ways. On Windows cmd stands between the console
    // and the tool, so the tool shares its console with another program, as it does when started
    // from a prompt. Elsewhere the two command lines come to much the same.
    std::vector<std::string> fromAPrompt = tools.launcher;
    if (tools.windows) {
        fromAPrompt.insert(fromAPrompt.end(), {"cmd", "/c"});
    }
    fromAPrompt.insert(fromAPrompt.end(), {tools.native(tools.check), list});
    const std::string own = test::runOnTerminal(tools.command({list}, tools.check));
    const std::string prompted = test::runOnTerminal(fromAPrompt);
    EXPECT_NE(own.find(" 3 contracts, 2 data lines, 0 errors, 0 warnings"), std::string::npos)
        << own;
    // One comparison covers both platforms: the request for a key must be there on Windows and
    // must be missing elsewhere, where waiting would hang a script.
    EXPECT_EQ(own.find("Press any key") != std::string::npos, tools.windows) << own;
    EXPECT_NE(prompted.find(" 3 contracts"), std::string::npos) << prompted;
    EXPECT_EQ(prompted.find("Press any key"), std::string::npos) << prompted;
}

// Dropped on the .exe, after the report of a list that --fix would repair, Enter writes the
// repaired list beside it, and the offer says when that replaces an earlier one; the window
// then waits for a key as always.
TEST_F(CheckEndToEnd, OffersTheRepairInAWindowOfItsOwn) {
    const auto& tools = encoderUnderTest();
    // The end of the offer is the same in both cases. It is also handed to the terminal below
    // along with the key, and elsewhere than on Windows it is the text that must not appear.
    const std::string offer = "Press Enter to write it, any other key not to: ";
    const struct {
        const char* what;
        // The content of l.fixed.txt before the run, or nothing if there is none. Being optional,
        // it compares directly with what readFile returns, a missing file included.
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
        // Outside Windows there is no window of its own to ask in, so the Enter that was sent must
        // have no effect: no offer, no new file, and an earlier l.fixed.txt with its old content.
        if (!tools.windows) {
            EXPECT_EQ(shown.find(offer), std::string::npos) << shown;
            EXPECT_EQ(test::listDirectory(dir.path()), c.earlier ? "l.fixed.txt l.txt" : "l.txt");
            EXPECT_EQ(test::readFile(dir / "l.fixed.txt"), c.earlier);
            continue;
        }
        const std::string fixed = tools.native(dir / "l.fixed.txt");
        EXPECT_NE(shown.find(c.offered), std::string::npos) << shown;
        // After Enter the report is on the repaired list, under its full name, so its summary has
        // no warnings while that of the dropped list has.
        EXPECT_NE(shown.find(fixed + ": 3 contracts, 2 data lines, 0 errors, 0 warnings"),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("Press any key"), std::string::npos) << shown;
        EXPECT_EQ(test::listDirectory(dir.path()), "l.fixed.txt l.txt");
        // The repair replaces whatever stood in l.fixed.txt, and the list that was dropped keeps
        // its own bytes.
        EXPECT_EQ(test::readFile(dir / "l.fixed.txt"), test::ucs2File(repairedList));
        EXPECT_EQ(test::readFile(dir / "l.txt"), spoiledList);
    }
}

// Lists that no program saves as Unicode, each as the program in question writes it: a DOS
// export in code page 862 (names padded with spaces, the end-of-file mark), an export job's
// UTF-16 without a mark in either byte order, and a UTF-8 list with lines pasted from a
// Windows-1255 file. Each is found, --fix converts it, and the encoder takes the result.
TEST_F(CheckEndToEnd, ListsWithoutAMarkInOtherEncodingsAreConverted) {
    // What each of the four files must become. The cases spoil this one text in different ways, so
    // a single expected result serves for all of them.
    const std::u16string list = u"כהן משה\r\n4821-0051234 1,200.00\r\nלוי שרה\r\n8104-0009981\r\n";
    const std::string encoderRefuses =
        "contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\"";
    // Begins with a space because it continues a sentence: each case names the encoding it found
    // and a comma first. The DOS list has wording of its own, as its encoding is a guess.
    const std::string notUcs2 = " not UCS-2 big-endian with the mark FE FF: " + encoderRefuses +
                                "; --fix converts it, or in Notepad: Save As, encoding \"UTF-16 "
                                "BE\" [not-ucs2]";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> report;  // without the summary
        std::vector<std::string> repairs;
    };
    const std::vector<Case> cases = {
        {"a DOS export in code page 862",
         test::codePage862(u"כהן משה             \r\n4821-0051234 1,200.00\r\nלוי שרה"
                           u"             \r\n8104-0009981\r\n\x1A"),
         {"l.txt:1:1: error: no mark and no UTF-8: read as code page 862 (DOS Hebrew), a guess "
          "from the bytes: its letters are at 80 to 9A, where DOS programs write them; if the "
          "letters of the report are wrong, the list is in another code page. " +
              encoderRefuses + "; --fix converts it [dos-hebrew]",
          "l.txt:1:8: warning: spaces at the end of the line: contract-encoder keeps them as part "
          "of it; --fix removes them [trailing-space]",
          "l.txt:3:8: warning: spaces at the end of the line: contract-encoder keeps them as part "
          "of it; --fix removes them [trailing-space]",
          "l.txt:5:1: warning: U+001A substitute at the end of the list: an end-of-file mark of "
          "older programs; contract-encoder writes code 255 for it, on a line of its own a "
          "contract; --fix removes it [end-of-file-mark]",
          "l.txt: 3 contracts, 2 data lines, 1 error, 3 warnings"},
         {"l.txt: 2 x spaces at the end of a line removed",
          "l.txt: 1 x U+001A substitute at the end of the list removed: an end-of-file mark of "
          "older programs",
          "l.txt: converted from code page 862 (DOS Hebrew) to UCS-2 big-endian with the mark FE "
          "FF; code page 862 is a guess from the bytes: if the letters are wrong, the list is in "
          "another code page"}},
        {"UTF-16 big-endian without a mark",
         test::bigEndian(list),
         {"l.txt:1:1: error: the list is UTF-16 big-endian without a mark," + notUcs2,
          "l.txt: 2 contracts, 2 data lines, 1 error, 0 warnings"},
         {"l.txt: converted from UTF-16 big-endian without a mark to UCS-2 big-endian with the "
          "mark FE FF"}},
        {"UTF-16 little-endian without a mark",
         test::littleEndian(list),
         {"l.txt:1:1: error: the list is UTF-16 little-endian without a mark," + notUcs2,
          "l.txt: 2 contracts, 2 data lines, 1 error, 0 warnings"},
         {"l.txt: converted from UTF-16 little-endian without a mark to UCS-2 big-endian with "
          "the mark FE FF"}},
        {"UTF-8 with lines pasted from a Windows-1255 file",
         "כהן משה\r\n4821-0051234 1,200.00\r\n" +
             test::windows1255<char16_t>(u"לוי שרה\r\n8104-0009981\r\n"),
         {"l.txt:1:1: error: the list is UTF-8 without a mark, with lines in Windows-1255 (Hebrew "
          "ANSI)," +
              notUcs2,
          "l.txt:3:1: warning: the line is not UTF-8, as the rest of the list is, but "
          "Windows-1255 (Hebrew ANSI), as a line pasted from another file; read so, and --fix "
          "converts it with the rest [hebrew-ansi-line]",
          "l.txt: 2 contracts, 2 data lines, 1 error, 1 warning"},
         {"l.txt: converted from UTF-8 without a mark, with lines in Windows-1255 (Hebrew ANSI) "
          "to UCS-2 big-endian with the mark FE FF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / "l.txt", c.bytes);
        expectRun({"l.txt"}, 1, c.report, "");
        std::vector<std::string> fixed = c.repairs;
        fixed.push_back("f.txt: 2 contracts, 2 data lines, 0 errors, 0 warnings");
        expectRun({"l.txt", "--fix", "f.txt"}, 0, fixed, "");
        EXPECT_EQ(test::readFile(dir / "f.txt"), test::ucs2File(list));
        // The check's own verdict is not enough: the encoder, for which the lists are made, has to
        // accept the result as well.
        EXPECT_EQ(encoderUnderTest().run({"f.txt"}, dir.path()).exitStatus, 0);
        EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin f.txt l.txt");
        // Removed after each case, so that contracts.bin in the next listing proves that the
        // encoder wrote it again, and is not a file left from the case before.
        fs::remove(dir / "contracts.bin");
        fs::remove(dir / "f.txt");
    }
}

// A DOS list stored in visual order is read, and keeps the visual-order error; a UTF-8 list
// with a line in neither UTF-8 nor Windows-1255 names that line; --from cp862 is no guess.
TEST_F(CheckEndToEnd, WhatStaysADeadEndSaysWhere) {
    // The name is stored backwards, so its second word in the file begins with a final nun, a form
    // that belongs at the end of a word. That is column 5, where the error points. Reading the
    // code page correctly does not repair the order, so the list still has an error.
    test::writeFile(dir / "v.txt", test::codePage862(u"השמ ןהכ\r\n4821-0051234\r\n"));
    const test::ProcessResult visual = check({"v.txt"});
    EXPECT_EQ(visual.exitStatus, 1);
    EXPECT_NE(visual.out.find("v.txt:1:5: error: the Hebrew seems stored in visual order"),
              std::string::npos)
        << visual.out;

    test::writeFile(dir / "r.txt",
                    "כהן משה\r\n4821-0051234\r\n"
                    "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xE5\xF2\xF0\r\n1234\r\n");
    expectRun({"r.txt", "--fix", "f.txt"}, 1,
              {"r.txt:3:1: error: not a list in a known encoding: the lines above are UTF-8, and "
               "this one is neither UTF-8 nor Hebrew text in Windows-1255; open it in the program "
               "that made it and save it as Unicode (in Notepad: Save As, encoding \"UTF-16 "
               "BE\"); --fix cannot read it [unknown-encoding]",
               "r.txt: 0 contracts, 0 data lines, 1 error, 0 warnings",
               "r.txt: nothing written to f.txt: the list is in no known encoding"},
              "");

    test::writeFile(dir / "d.txt", test::codePage862(u"כהן\r\n12\r\n"));
    // Because --from names the encoding, the message has neither the guess nor the advice about
    // wrong letters that the DOS list without the option has. It is still an error, as the encoder
    // does not take code page 862.
    expectRun({"--from", "cp862", "d.txt"}, 1,
              {"d.txt:1:1: error: the list is code page 862 (DOS Hebrew), as --from names it, not "
               "UCS-2 big-endian with the mark FE FF: contract-encoder stops with \"d.txt is not "
               "it UC2-BE-BOM format\"; --fix converts it, or in Notepad: Save As, encoding "
               "\"UTF-16 BE\" [dos-hebrew]",
               "d.txt: 1 contract, 1 data line, 1 error, 0 warnings"},
              "");
    EXPECT_EQ(test::listDirectory(dir.path()), "d.txt r.txt v.txt");
}

// Each Hebrew letter of text in UTF-8 read as Windows-1255 and saved again in UTF-8, as Excel
// does with a UTF-8 export it opens as ANSI: the bytes Windows-1255 leaves undefined become
// the C1 controls of the same number.
std::string garbled(const std::string& utf8) {
    std::u16string read;
    // Goes byte by byte and not by character, which is the very mistake being imitated: a Hebrew
    // letter is two bytes of UTF-8 and so becomes two characters.
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t high = b >= 0x80 ? windows1255High[b - 0x80] : 0;
        // ASCII stays as it is, and a zero in the table marks a byte without a character, which
        // keeps its number. The letter U+05DB is D7 9B and becomes U+05F3 and U+203A; the final
        // nun U+05DF is D7 9F, and as 9F is undefined its second half becomes the control U+009F.
        read += b < 0x80 ? char16_t{b} : high == 0 ? char16_t{b} : high;
    }
    return utf8FromUtf16(read);
}

// What a web application's export and a round trip through Excel leave: HTML entities, doubly
// encoded ones too, and lines of Hebrew garbled by a wrong code page, one of which reads back
// as no valid text and is left as it is, untouched by any other repair. A second --fix
// changes nothing.
TEST_F(CheckEndToEnd, EntitiesAndGarbledHebrewAreRestored) {
    test::writeFile(dir / "web.txt",
                    "כהן &quot;משה&quot; &amp; בניו&nbsp;\r\n4821-0051234 ש&#39;&#39;ח\r\n"
                    "לוי &amp;quot;שרה&amp;quot;\r\n8104-0009981 ש&#x22;ח\r\n");
    const std::string entity =
        "as a web page writes it: contract-encoder writes code 255 for its "
        "marks and Latin letters; --fix decodes it [html-entity]";
    expectRun({"web.txt", "--fix", "web.fixed.txt"}, 1,
              {"web.txt: 1 x U+00A0 no-break space replaced by a space (U+0020)",
               "web.txt: 1 x spaces at the end of a line removed",
               "web.txt: 9 x an HTML entity decoded into the character it stands for",
               "web.txt: converted from UTF-8 without a mark to UCS-2 big-endian with the mark FE "
               "FF",
               "web.fixed.txt:1:11: warning: & U+0026 is not in the table: contract-encoder "
               "writes code 255 in its place; write it another way or remove it (--fix leaves "
               "it) [not-in-table]",
               "web.fixed.txt: 2 contracts, 2 data lines, 0 errors, 1 warning"},
              "");
    EXPECT_EQ(test::readFile(dir / "web.fixed.txt"),
              test::ucs2File(u"כהן \"משה\" & בניו\r\n4821-0051234 ש''ח\r\nלוי \"שרה\"\r\n"
                             u"8104-0009981 ש\"ח\r\n"));
    const test::ProcessResult web = check({"web.txt"});
    // The finding quotes the entity as it stands in the file but gives the character at the end of
    // the decoding, the quote, and not the & that a single step would give.
    EXPECT_NE(web.out.find("web.txt:3:5: warning: the HTML entity \"&amp;quot;\" stands for \" "
                           "U+0022, " +
                           entity),
              std::string::npos)
        << web.out;
    // The letters of "quot" and "amp" are Latin, but they belong to the entity and go away with
    // it, so a second finding about them would only mislead.
    EXPECT_EQ(web.out.find("[latin-letters]"), std::string::npos) << web.out;

    // The last name's bytes end in D7 alone, cut short, as no UTF-8 is.
    const std::string left = garbled("כהן") + "\u05F3";
    // Three garbled names with good data lines between them. The second also hides a mark and has
    // two spaces at its end, which further repairs have to find once the line is restored.
    test::writeFile(dir / "excel.txt", garbled("כהן משה") + "\r\n4821-0051234 ש\"ח\r\n" +
                                           garbled("לוי שרה\u200F") + "  \r\n8104-0009981\r\n" +
                                           left + "\r\n12\r\n");
    const std::string seems =
        "warning: the Hebrew is garbled: the list was saved in UTF-8, read as Windows-1255 "
        "(Hebrew ANSI) and saved again, so each letter became \u05F3 and another character; ";
    // Each garbled line gives one warning at its start and none for the many odd characters in it.
    // Where the line can be read back, the message shows the result, with the mark and the spaces
    // still in it, so the user can judge before repairing. The last line gets the other rule,
    // which promises no repair.
    expectRun({"excel.txt"}, 1,
              {"excel.txt:1:1: error: the list is UTF-8 without a mark, not UCS-2 big-endian with "
               "the mark FE FF: contract-encoder stops with \"excel.txt is not it UC2-BE-BOM "
               "format\"; --fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\" "
               "[not-ucs2]",
               "excel.txt:1:1: " + seems +
                   "read back, the line is \"כהן משה\"; --fix restores it [garbled-hebrew]",
               "excel.txt:3:1: " + seems +
                   "read back, the line is \"לוי שרה\u200F  \"; --fix restores it [garbled-hebrew]",
               "excel.txt:5:1: " + seems +
                   "but read back, the line is no valid text, so it may be meant as it is; --fix "
                   "leaves the line as it is [garbled-hebrew-unsure]",
               "excel.txt: 3 contracts, 3 data lines, 1 error, 3 warnings"},
              "");
    const test::ProcessResult fixed = check({"excel.txt", "--fix", "excel.fixed.txt"});
    EXPECT_EQ(fixed.exitStatus, 1);
    // The mark and the spaces are counted although they came to light only when the line was
    // restored. The restored lines are 2 and not 3, since the last one was left as it is.
    EXPECT_TRUE(fixed.out.starts_with(encoderUnderTest().text(
        {"excel.txt: 1 x U+200F right-to-left mark removed",
         "excel.txt: 1 x spaces at the end of a line removed",
         "excel.txt: 2 x a line of Hebrew garbled by a wrong code page restored: its UTF-8 had "
         "been read as Windows-1255 and saved again"})))
        << fixed.out;
    // The line that could not be restored is expected exactly as it was, only converted to UTF-16.
    // Its geresh characters would elsewhere be replaced by a plain quote, and doing that here
    // would destroy the bytes from which the name might still be recovered.
    EXPECT_EQ(test::readFile(dir / "excel.fixed.txt"),
              test::ucs2File(u"כהן משה\r\n4821-0051234 ש\"ח\r\nלוי שרה\r\n8104-0009981\r\n" +
                             utf16FromUtf8(left) + u"\r\n12\r\n"));
    for (const char* list : {"web", "excel"}) {
        SCOPED_TRACE(list);
        const std::string once = std::string(list) + ".fixed.txt";
        // The status is not looked at, because findings remain in both lists; what counts is that
        // a second repair gives the same bytes as the first.
        check({once, "--fix", "again.txt"});
        EXPECT_EQ(test::readFile(dir / "again.txt"), test::readFile(dir / once));
    }
}

}  // namespace
}  // namespace ce
