// Sheets saved as CSV or as Excel's "Unicode Text": how a check reads their rows, and what
// --fix and --fix --columns write of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/check_list.h"
#include "reading/spreadsheet.h"
#include "repair/repair_list.h"
#include "support/printed.h"
#include "support/run_check.h"

namespace ce {
namespace {

using test::findingsOf;
using test::notesOf;

const std::string sheetOfSemicolons =
    "1:1: error: the list looks like a sheet saved as CSV (a guess from its shape): 2 cells in "
    "every row, separated by semicolons; contract-encoder reads each row as one line, its first "
    "cell with the others. --fix --columns writes each row's first cell as a name line and each "
    "further cell that begins with a digit as a data line below it; a further cell of text goes "
    "on the name line";
const std::string header = "; the first row, a header, is left out";
const std::string headerNote = "the first row is a header: left out, as it names no contract";

TEST(SheetRows, EndAtTheEndOfALineUnlessAQuotedCellGoesOn) {
    using After = RowEnds::After;
    struct Case {
        const char* name;
        std::vector<std::u32string> lines;
        std::vector<After> after;
    };
    const std::vector<Case> cases = {
        {"no quoted cell", {U"כהן;4821", U"לוי;8104"}, {After::rowEnds, After::rowEnds}},
        {"a first cell across a line break",
         {U"\"לוי", U"שרה\";8104", U"כהן;4821"},
         {After::rowGoesOn, After::rowEnds, After::rowEnds}},
        {"a further cell across two line breaks, after a tab",
         {U"כהן\t\"חיפה", U"", U"רמת גן\"", U"לוי"},
         {After::rowGoesOn, After::rowGoesOn, After::rowEnds, After::rowEnds}},
        {"a doubled quotation mark goes on, the cell ends at the end of a line",
         {U"\"כהן \"\"", U"משה\"\"\"", U"לוי"},
         {After::rowGoesOn, After::rowEnds, After::rowEnds}},
        {"a quotation mark inside a cell opens none",
         {U"כהן \"הבית;4821", U"לוי"},
         {After::rowEnds, After::rowEnds}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowEnds rowEnds;
        std::vector<After> after;
        for (const std::u32string& line : c.lines) {
            after.push_back(rowEnds.add(line));
        }
        EXPECT_EQ(after, c.after);
    }
}

// Past the most that Excel holds in a cell, a quoted cell that goes on is none: its lines are
// rows of their own, and the next line begins a row.
TEST(SheetRows, AQuotedCellGoesOnForNoMoreThanExcelHoldsInACell) {
    RowEnds rowEnds;
    EXPECT_EQ(rowEnds.add(U"\"כהן"), RowEnds::After::rowGoesOn);
    EXPECT_EQ(rowEnds.add(std::u32string(maxCellLength - 1, U'א')), RowEnds::After::rowGoesOn);
    EXPECT_EQ(rowEnds.add(U""), RowEnds::After::tooLong);
    EXPECT_EQ(rowEnds.add(U"\"לוי\";8104"), RowEnds::After::rowEnds);

    const std::u32string lines = U"\"לוי\n" + std::u32string(maxCellLength, U'א') + U"\n";
    const std::u32string sheet = U"כהן;4821\n" + lines + U"כץ;8104\n";
    EXPECT_EQ(findingsOf(sheet).front().find("a sheet saved as CSV"), std::string::npos);
    EXPECT_EQ(repairList(sheet, true).text, U"כהן\r\n4821\n" + lines + U"כץ\r\n8104\n");
}

// Excel quotes a cell that holds a line break and writes the break in it: the row goes on.
TEST(CheckSheets, ACellThatHoldsALineBreakIsReadAsOneRow) {
    const std::u32string sheet = U"\"לוי\r\nשרה\";8104\r\nכהן;4821\r\n";
    EXPECT_EQ(findingsOf(sheet),
              (std::vector<std::string>{
                  sheetOfSemicolons + " [csv-columns]",
                  "1:1: warning: the list has names and no data lines: each line is a contract of "
                  "its own with no data; a data line begins with a digit [no-data-lines]",
                  "2:5: warning: ; U+003B is not in the table: contract-encoder writes code 255 "
                  "in its place; write it another way or remove it (--fix leaves it) "
                  "[not-in-table]",
                  "3:4: warning: ; U+003B is not in the table: contract-encoder writes code 255 "
                  "in its place; write it another way or remove it (--fix leaves it) "
                  "[not-in-table]"}));
    const RepairedText fixed = repairList(sheet, true);
    EXPECT_EQ(fixed.text, U"לוי שרה\r\n8104\r\nכהן\r\n4821\r\n");
    EXPECT_EQ(notesOf(fixed.summary),
              std::vector<std::string>{"2:1: the text \"שרה\" does not begin with a digit, so it "
                                       "cannot be a data line: joined to the row's first line, "
                                       "\"לוי שרה\""});
}

// The first row is a header only where the rows below show it, and a second --fix --columns
// finds none in what the first wrote.
TEST(CheckSheets, AHeaderIsAFirstRowOfTitlesAboveRowsOfNumbers) {
    const auto repeated = [](std::u32string_view row) {
        std::u32string rows;
        for (std::size_t i = 0; i < HeaderGuess::headerRowsBelow; ++i) {
            rows += row;
        }
        return rows;
    };
    struct Case {
        const char* name;
        std::u32string sheet;
        bool header;
        std::u32string columns;  // what --fix --columns writes
    };
    const std::vector<Case> cases = {
        {"titles above a row of a number", U"שם;חשבון\r\nכהן;4821\r\n", true,
         U"\r\nכהן\r\n4821\r\n"},
        {"a first row with an empty cell", U"כהן משה;\r\nלוי;4821\r\nכץ;8104\r\n", false,
         U"כהן משה\r\nלוי\r\n4821\r\nכץ\r\n8104\r\n"},
        {"a first row that begins with a semicolon", U";כהן\r\nלוי;4821\r\n", false,
         U"כהן\r\nלוי\r\n4821\r\n"},
        {"a first row that begins with a comma", U",כהן\r\nלוי,4821\r\n", false,
         U"כהן\r\nלוי\r\n4821\r\n"},
        {"a first row that begins with a tab", U"\tכהן\r\nלוי\t4821\r\n", false,
         U"כהן\r\nלוי\r\n4821\r\n"},
        {"no number below", U"שם;עיר\r\nכהן;חיפה\r\n", false, U"שם עיר\r\nכהן חיפה\r\n"},
        {"a number in a row further below", U"שם;חשבון\r\nכהן;\r\nלוי;4821\r\n", true,
         U"\r\nכהן\r\nלוי\r\n4821\r\n"},
        {"a row below that begins with a number", U"שם;חשבון\r\n4821;כהן\r\nלוי;8104\r\n", false,
         U"שם חשבון\r\n4821 כהן\r\nלוי\r\n8104\r\n"},
        {"a number only past the rows that tell",
         U"שם;עיר\r\n" + repeated(U"כהן;חיפה\r\n") + U"לוי;4821\r\n", false,
         U"שם עיר\r\n" + repeated(U"כהן חיפה\r\n") + U"לוי\r\n4821\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> findings = findingsOf(c.sheet);
        const auto sheet = std::find_if(findings.begin(), findings.end(), [](const auto& f) {
            return f.starts_with("1:1: error: the list looks like a sheet saved as CSV");
        });
        ASSERT_NE(sheet, findings.end());
        EXPECT_EQ(sheet->ends_with(header + " [csv-columns]"), c.header) << *sheet;
        const RepairedText fixed = repairList(c.sheet, true);
        EXPECT_EQ(fixed.text, c.columns);
        const std::vector<std::string> notes = notesOf(fixed.summary);
        EXPECT_EQ(!notes.empty() && notes.front() == "1:1: " + headerNote, c.header);
        const RepairedText again = repairList(fixed.text, true);
        EXPECT_EQ(again.text, fixed.text);
        EXPECT_TRUE(again.summary.notes.empty());
    }
}

// A further cell that does not begin with a digit cannot be a data line, and on a line of its
// own it would be a contract: its text goes on the row's first line, with a note that says
// where it stood.
TEST(CheckSheets, ColumnsPutTheTextOfACellOnTheNameLine) {
    const std::u32string sheet =
        U"כהן;תל אביב;4821\r\n"
        U"\"לוי\r\nשרה\";\"חיפה\nרמת גן\n8104\";\r\n"
        U";מרכז;  0312\r\n";
    const RepairedText fixed = repairList(sheet, true);
    EXPECT_EQ(fixed.text,
              U"כהן תל אביב\r\n4821\r\nלוי שרה חיפה רמת גן\r\n8104\r\nמרכז\r\n0312\r\n");
    EXPECT_EQ(test::englishOf(fixed.summary.lines),
              (std::vector<std::string>{
                  "1 x spaces before a line's first digit removed",
                  "3 x a row of a sheet written as a name line and its data lines",
                  "5 x text of a cell that does not begin with a digit joined to its row's first "
                  "line"}));
    const std::string joined =
        " does not begin with a digit, so it cannot be a data line: joined to the row's first "
        "line, ";
    EXPECT_EQ(
        notesOf(fixed.summary),
        (std::vector<std::string>{"1:5: the text \"תל אביב\"" + joined + "\"כהן תל אביב\"",
                                  "3:1: the text \"שרה\"" + joined + "\"לוי שרה חיפה רמת גן\"",
                                  "3:6: the text \"חיפה\"" + joined + "\"לוי שרה חיפה רמת גן\"",
                                  "4:1: the text \"רמת גן\"" + joined + "\"לוי שרה חיפה רמת גן\"",
                                  "6:2: the text \"מרכז\"" + joined + "\"מרכז\""}));
    EXPECT_TRUE(checkText(fixed.text).findings.empty());
}

TEST(CheckSheets, ColumnsNoteTheFirstHundredTextsJoinedAndCountThemAll) {
    std::u32string sheet;
    for (int i = 0; i < 150; ++i) {
        sheet += U"כהן;חיפה;4821\n";
    }
    const RepairedText fixed = repairList(sheet, true);
    ASSERT_EQ(fixed.summary.notes.size(), 100u);
    EXPECT_EQ(fixed.summary.notes.back().line, 100u);
    EXPECT_EQ(test::englishOf(fixed.summary.lines).back(),
              "150 x text of a cell that does not begin with a digit joined to its row's first "
              "line");
}

// In a sheet of tabs, a tab that begins or ends a line stands beside an empty cell, which
// --fix leaves: the spaces at the end of a row are those beyond its last tab, and a digit after
// a tab begins a further cell. Where the tabs separate no cells, the tab is one of the spaces.
TEST(CheckSheets, ATabBesideAnEmptyCellIsNoSpaceToRemove) {
    const std::string spaces =
        ": warning: spaces at the end of the line: contract-encoder keeps them as part of it; "
        "--fix removes them [trailing-space]";
    const auto trailing = [&](std::u32string_view text) {
        std::vector<std::string> found;
        for (const std::string& finding : findingsOf(text)) {
            if (finding.ends_with(spaces)) {
                found.push_back(finding.substr(0, finding.size() - spaces.size()));
            }
        }
        return found;
    };
    EXPECT_EQ(trailing(U"שם\tמספר\r\nלוי\t\r\nכהן \t \r\n"), std::vector<std::string>{"3:6"});
    EXPECT_EQ(trailing(U"שם\r\nלוי\t\r\nכהן \t \r\n"), (std::vector<std::string>{"2:4", "3:4"}));
    const std::string indented = "[indented-data-line]";
    EXPECT_FALSE(findingsOf(U"שם\tמספר\r\n\t4821\r\n").back().ends_with(indented));
    EXPECT_TRUE(findingsOf(U"שם\r\n\t4821\r\n").back().ends_with(indented));
}

}  // namespace
}  // namespace ce
