// Lists in the shapes that other programs leave around and inside them: a one-column sheet
// whose cell holds a line break, lines of a PDF copy in visual order, the numbering of a list
// in Word, and the text of an e-mail around a list. Each fixture is the file as that program
// writes it; the same files seed fuzz_check.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_list.h"
#include "reading/list_text.h"
#include "repair/repair_list.h"
#include "support/printed.h"
#include "support/run_check.h"

namespace ce {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CE_FUZZ_DIR) + "/corpus/fuzz_check/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ListText listOf(const std::string& bytes) {
    return decodeList({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

using test::findingsOf;

// What a repair did, as contract-check says it: its lines, then its notes.
std::vector<std::string> summaryOf(const RepairSummary& summary) {
    std::vector<std::string> lines = test::englishOf(summary.lines);
    for (const std::string& note : test::notesOf(summary)) {
        lines.push_back(note);
    }
    return lines;
}

// The rules of the findings, in order; of those of rule only, when it is given.
std::vector<std::string> rulesOf(const std::u32string& text, std::string_view rule = {}) {
    std::vector<std::string> rules;
    for (const Finding& f : checkText(text).findings) {
        if (rule.empty() || f.rule == rule) {
            rules.emplace_back(f.rule);
        }
    }
    return rules;
}

const std::string cellLines =
    "5:1: warning: lines 5 to 6 are one cell in quotation marks that holds a line break, as a "
    "sheet saved as CSV writes it: contract-encoder keeps the marks, the doubled ones too, and "
    "reads each line apart; --fix takes the marks off, makes the doubled ones single and writes "
    "each line of the cell as a line of its own [csv-line-break]";

// Google Sheets quotes every cell that holds a quotation mark or a line break, and writes the
// line break in it as it is.
TEST(CheckShapes, ACellThatHoldsALineBreakOutsideASheet) {
    const ListText list = listOf(fixture("google-sheets-cell-line-break.txt"));
    ASSERT_EQ(list.encoding, Encoding::utf8);
    const std::string quotedCell =
        ": warning: the line is a cell in quotation marks, as Excel saves a sheet as CSV: "
        "contract-encoder keeps the marks, and the line is a name line; --fix takes them off "
        "[csv-quoted]";
    EXPECT_EQ(findingsOf(list.text),
              (std::vector<std::string>{"2:1" + quotedCell, cellLines, "8:1" + quotedCell}));
    const RepairedText fixed = repairList(list.text);
    EXPECT_EQ(fixed.text,
              U"כהן משה\r\n4821-0051234 ש\"ח\r\nלוי שרה\r\n8104-0009981\r\nמלכה שמעון\r\n"
              U"4777-7850429 ש\"ח\r\nאברהם יוסף\r\n3310-0042117 ש\"ח\r\n");
    EXPECT_EQ(summaryOf(fixed.summary),
              (std::vector<std::string>{
                  "2 x a cell in quotation marks, as in a CSV, unquoted",
                  "1 x a cell in quotation marks that holds a line break written as its lines, "
                  "unquoted",
                  "2:1: repaired, the line begins with a digit: it is now a data line of the "
                  "contract of line 1, \"כהן משה\"",
                  "8:1: repaired, the line begins with a digit: it is now a data line of the "
                  "contract of line 7, \"אברהם יוסף\""}));
    EXPECT_EQ(findingsOf(fixed.text), std::vector<std::string>{});
    // --columns reads the same cell as a row of one cell, and writes it the same.
    EXPECT_EQ(repairList(list.text, true).text, fixed.text);
}

// Excel writes such a cell the same, in its CSV of Windows-1255 and in "CSV UTF-8"; where the
// cell is not quoted exactly so, it is no cell, and nothing is taken off.
TEST(CheckShapes, ACellOfLinesOnlyWhereItIsQuotedExactly) {
    struct Case {
        const char* name;
        std::u32string text;
        std::vector<std::string> rules;
        std::u32string fixed;
    };
    const std::vector<Case> cases = {
        {"a name and its number in one cell, LF inside CR LF rows",
         U"\"כהן משה\n4821\"\r\nלוי\r\n8104\r\n",
         {"csv-line-break"},
         U"כהן משה\r\n4821\r\nלוי\r\n8104\r\n"},
        {"a cell of three lines, an empty one among them",
         U"\"כהן משה\n\n4821 ש\"\"ח\"\n",
         {"csv-line-break"},
         U"כהן משה\r\n\r\n4821 ש\"ח\n"},
        {"a quotation mark that closes nothing", U"\"כהן\nמשה\" בע\"מ\n4821\n", {}, U""},
        {"a cell quoted twice stays as it is", U"\"\"\"כהן\n4821\"\"\"\n", {}, U""},
        {"a quotation mark that never closes", U"\"כהן\n4821\n", {}, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rulesOf(c.text, "csv-line-break"), c.rules);
        const std::u32string fixed = repairList(c.text).text;
        EXPECT_EQ(fixed, c.fixed.empty() ? c.text : c.fixed);
        EXPECT_EQ(repairList(fixed).text, fixed);
    }
    // In Windows-1255, as Excel's "CSV" saves it on a Hebrew Windows.
    const std::string ansi = "\"\xEB\xE4\xEF \xEE\xF9\xE4\n4821 \xF9\"\"\xE7\"\r\n";
    const ListText list = listOf(ansi);
    ASSERT_EQ(list.encoding, Encoding::windows1255);
    EXPECT_EQ(repairList(list.text).text, U"כהן משה\r\n4821 ש\"ח\r\n");
}

std::string visualLine(std::size_t line, std::size_t column, const std::string& sign) {
    return std::to_string(line) + ":" + std::to_string(column) +
           ": warning: the line seems in visual order, reversed, as a copy from a PDF leaves it: " +
           sign +
           " (a guess from the letters); contract-encoder keeps the letters in this order: write "
           "the line in logical order; --fix leaves it [visual-order-line]";
}

// A PDF copy reverses the lines that mix Hebrew and digits, and leaves the others: the list as
// a whole reads as logical order, each such line does not.
TEST(CheckShapes, LinesInVisualOrderAmongLogicalOnes) {
    const ListText list = listOf(fixture("pdf-copy-visual-lines.txt"));
    const std::vector<std::string> expected = {
        visualLine(2, 1, "\"ח\"ש\" reads as ש\"ח reversed"),
        visualLine(6, 1, "\"מ\"עב\" reads as בע\"מ reversed"),
        visualLine(7, 1, "\"ח\"ש\" reads as ש\"ח reversed"),
    };
    EXPECT_EQ(findingsOf(list.text), expected);
    const RepairedText fixed = repairList(list.text);
    EXPECT_EQ(fixed.text, list.text);
    EXPECT_EQ(summaryOf(fixed.summary), std::vector<std::string>{});

    struct Case {
        const char* name;
        std::u32string text;
        std::vector<std::string> findings;
    };
    const std::vector<Case> cases = {
        {"a word that begins with a final letter",
         U"כהן משה\nןהכ השמ\n4821\n",
         {visualLine(2, 1, "\"ןהכ\" begins with a final letter")}},
        {"logical lines with abbreviations", U"בנין בע\"מ\n4821 ש\"ח\nכהן משה\n8104 מע\"מ\n", {}},
        {"a word that ends with a final letter outweighs one", U"ןהכ כהן\n4821\n", {}},
        {"digits alone cannot tell", U"כהן משה\n1,200.00 12.03.2026\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findingsOf(c.text), c.findings);
    }
    // A list all in visual order is one error, not a warning for each line.
    EXPECT_EQ(rulesOf(U"השמ ןהכ\n4821\nהרש יול\n8104\n"), std::vector<std::string>{"visual-order"});
}

std::string numbering(std::size_t line, const std::string& number) {
    return std::to_string(line) + ":1: warning: the line begins with \"" + number +
           "\" and a tab, the number of a numbered list in Word: contract-encoder keeps them as "
           "part of the line; --fix removes them [list-numbering]";
}

// Word's numbered list with Hebrew letters, saved as Plain Text, writes each number, a dot and
// a tab before the paragraph. The tab after a Word list number is the mark a person typing an
// initial does not leave, so --fix removes the number where it is one as Word counts.
TEST(CheckShapes, HebrewListNumbersBeforeTheNames) {
    const ListText list = listOf(fixture("word-numbered-list.txt"));
    ASSERT_EQ(list.encoding, Encoding::windows1255);
    const std::vector<std::string> numbers = {"א", "ב",  "ג",  "ד",  "ה",  "ו",  "ז",  "ח", "ט",
                                              "י", "יא", "יב", "יג", "יד", "טו", "טז", "יז"};
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        expected.push_back(numbering(2 * i + 1, numbers[i] + "."));
    }
    EXPECT_EQ(findingsOf(list.text), expected);
    const RepairedText fixed = repairList(list.text);
    EXPECT_TRUE(fixed.text.starts_with(U"כהן משה\r\n4821-0051234\r\nלוי שרה\r\n4822-0051241\r\n"));
    EXPECT_EQ(summaryOf(fixed.summary),
              std::vector<std::string>{"17 x the number of a numbered list in Word removed"});
    EXPECT_EQ(findingsOf(fixed.text), std::vector<std::string>{});

    struct Case {
        const char* name;
        std::u32string text;
        std::vector<std::string> findings;
        std::u32string fixed;
    };
    const std::vector<Case> cases = {
        {"every paragraph numbered, the data lines too: no sheet of tabs",
         U"א.\tכהן משה\nב.\t4821-0051234\nג.\tלוי שרה\nד.\t8104\n",
         {numbering(1, "א."), numbering(2, "ב."), numbering(3, "ג."), numbering(4, "ד.")},
         U"כהן משה\n4821-0051234\nלוי שרה\n8104\n"},
        {"a hundred and fifteen", U"קטו.\tכהן\n4821\n", {numbering(1, "קטו.")}, U"כהן\n4821\n"},
        {"fifteen is not written so, nor with a final letter",
         U"יה.\tכהן\nך.\tלוי\n4821\n",
         {},
         U""},
        {"an initial and a space", U"מ. כהן\n4821\n", {}, U""},
        {"a number before a number: no numbering", U"א.\tב.\tכהן\n4821\n", {}, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        for (const std::string& f : findingsOf(c.text)) {
            if (f.ends_with("[list-numbering]")) {
                found.push_back(f);
            }
        }
        EXPECT_EQ(found, c.findings);
        if (!c.fixed.empty()) {
            EXPECT_EQ(repairList(c.text).text, c.fixed);
        }
    }
    // The tab after a list number is no tab between a name and a number; the encoder reads
    // no data line before the numbers go.
    EXPECT_EQ(rulesOf(U"א.\tכהן\nב.\t4821\n"),
              (std::vector<std::string>{"list-numbering", "no-data-lines", "list-numbering"}));
}

std::string withoutData(std::size_t line, const std::string& name, const std::string& advice) {
    return std::to_string(line) + ":1: warning: the contract \"" + name +
           "\" has no data lines, though at least half of the list's contracts have: " + advice +
           "; --fix leaves it [contract-without-data]";
}

const std::string notAContract =
    "if the line is no contract (an e-mail's greeting or signature, a chat's message), remove it";
const std::string labelFirst =
    "the word before its number makes the line a name line; if it is a data line of the "
    "contract above, begin it with the number";

// An e-mail copied with its list: the greeting, a line with a label before its number, the
// total and the signature are each a contract without data lines.
TEST(CheckShapes, ContractsWithoutDataAmongContractsWithData) {
    const ListText list = listOf(fixture("outlook-mail-around-list.txt"));
    EXPECT_EQ(findingsOf(list.text),
              (std::vector<std::string>{
                  withoutData(1, "שלום רב,", notAContract),
                  withoutData(2, "מצורפת רשימת החוזים לחודש מרץ:", notAContract),
                  "2:30: warning: : U+003A is not in the table: contract-encoder writes code 255 "
                  "in its place; write it another way or remove it (--fix leaves it) "
                  "[not-in-table]",
                  withoutData(10, "מס' 4821-0051235 ש\"ח", labelFirst),
                  withoutData(19, "סה\"כ 1,200.00 ש\"ח", labelFirst),
                  withoutData(21, "בברכה,", notAContract),
                  withoutData(22, "דנה לוי", notAContract),
                  withoutData(23, "הנהלת חשבונות", notAContract),
              }));
    EXPECT_EQ(repairList(list.text).text, list.text);

    struct Case {
        const char* name;
        std::u32string text;
        std::vector<std::string> rules;
    };
    const std::vector<Case> cases = {
        {"fewer than half with data", U"כהן\n4821\nלוי\nשרה\nמשה\n", {}},
        {"no data lines at all, a warning of its own", U"כהן\nלוי\n", {}},
        {"a chat's message after the list",
         U"כהן\n4821\nלוי\n8104\nכץ\n3310\nדנה לוי: תודה, קיבלתי\n",
         {"contract-without-data"}},
        {"two contracts with data lines show no list of them", U"כהן\n4821\nלוי\n8104\nשלום\n", {}},
        {"a line with a warning of why it starts a contract",
         U"כהן\n4821\nלוי\n8104\nכץ\n3310\n \n₪ 12\n\"שלום\"\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rulesOf(c.text, "contract-without-data"), c.rules);
    }
}

}  // namespace
}  // namespace ce
