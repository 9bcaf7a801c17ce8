// The Office readers on files that Debian's libraries for each format write, made at test time
// by tests/office_fixtures.py, and on small packages written here to show one rule each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/number_format.h"
#include "office/office_file.h"
#include "office/spreadsheet_xml.h"
#include "office/xml.h"
#include "office/zip.h"
#include "reading/list_guess.h"
#include "reading/list_text.h"
#include "reading/office_list.h"
#include "reading/read_list.h"
#include "support/files.h"
#include "support/office_check.h"
#include "support/office_fixtures.h"
#include "support/zip_writer.h"

namespace ce {
namespace {

// The span points into the string and copies nothing, so the string must outlive every use of the
// span. A string made in the call itself lasts to the end of that full expression.
std::span<const unsigned char> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// What a reading holds, one cell a line: its place and its text, with line breaks and tabs
// shown as \n and \t; or the problem.
std::string shown(const OfficeReading& reading) {
    // A refused file shows its problem alone, whatever rows the reading may hold. The number is
    // the enumerator's own value, so the expected texts below, from "problem 1" to "problem 5",
    // depend on the order in which OfficeProblem lists its values.
    if (reading.problem != OfficeProblem::none) {
        return "problem " + std::to_string(static_cast<int>(reading.problem)) + ": " +
               reading.detail;
    }
    std::string out;
    for (const OfficeRow& row : reading.document.rows) {
        for (const OfficeCell& cell : row.cells) {
            // An empty cell that the reader kept would show here as a place with nothing after it.
            // A place missing from an expected text therefore means that the reader kept no such
            // cell. Cells of one table row in a document share their place, so "paragraph 6" can
            // stand on two lines.
            out += placeOf(reading.document, row.number, cell.column) + " ";
            // Line feeds and tabs alone are rewritten, since a raw line feed would look like the
            // end of a cell. A carriage return passes through as it is, which is why the tests
            // below expect a real \r.
            for (const char32_t c : cell.text) {
                if (c == U'\n') {
                    out += "\\n";
                } else if (c == U'\t') {
                    out += "\\t";
                } else {
                    appendUtf8(c, out);
                }
            }
            out += "\n";
        }
    }
    return out;
}

std::string shown(const std::string& bytes) {
    return shown(readOfficeFile(bytesOf(bytes)));
}

// The files that Debian's libraries for the formats write.
class OfficeFiles : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps googletest from running the test's body, so read() is not
    // reached when the fixtures could not be made, and the failure text says why.
    void SetUp() override {
        ASSERT_FALSE(test::officeFixtures().folder.empty()) << test::officeFixtures().failure;
    }

    static std::string read(const std::string& name) {
        return shown(*test::readFile(test::officeFixtures().folder / name));
    }
};

// A2 keeps the spaces around its word, and A4 keeps _x0041_ as seven plain characters beside a
// real carriage return, so an escape is undone once and not twice. B5 and C9 follow gaps, which
// shows that empty cells and rows still count towards the places.
TEST_F(OfficeFiles, ExcelSharedInlineRichAndFormulaStrings) {
    EXPECT_EQ(read("strings.xlsx"),
              "חוזים!A1 כהן משה\n"
              "חוזים!B1 4821-0051234 ש\"ח\n"
              "חוזים!A2   רווחים  \n"
              "חוזים!A3 לוי שרה\n"
              "חוזים!A4 a\rb_x0041_\n"
              "חוזים!B5 1200-0000750\n"
              "חוזים!A6 2\n"
              "חוזים!A7 xy\n"
              "חוזים!C9 inline\n");
}

// The list is made of text, so what is compared is what each cell displays and not the number
// stored: thousands separators, percent signs, the shekel sign, day-first dates and exponents all
// have to be there.
TEST_F(OfficeFiles, ExcelNumbersAsTheirFormatsShowThem) {
    EXPECT_EQ(read("numbers.xlsx"),
              "Sheet!A1 1,200.50\n"
              "Sheet!A2 1,201\n"
              "Sheet!A3 -1,234.50\n"
              "Sheet!A4 13%\n"
              "Sheet!A5 12.50%\n"
              "Sheet!A6 42\n"
              "Sheet!A7 3.14\n"
              "Sheet!A8 3\n"
              "Sheet!A9 4821-0051234\n"
              "Sheet!A10 ₪ 1,200.50\n"
              "Sheet!A11 ₪ 1,201\n"
              "Sheet!A12 31.01.2024\n"
              "Sheet!A13 31/01/2024\n"
              "Sheet!A14 31/01/2024\n"
              "Sheet!A15 31/01/2024 13:45\n"
              "Sheet!A16 4821005123\n"
              "Sheet!A17 0.3\n"
              "Sheet!A18 1.23E+04\n"
              "Sheet!A19 TRUE\n");
}

// One line is expected because one sheet is read, the active one. Its name holds a space, so the
// place puts it in quotation marks, as a reference in Excel does.
TEST_F(OfficeFiles, ExcelReadsTheActiveSheet) {
    EXPECT_EQ(read("sheets.xlsx"), "'רשימה 3'!A1 רשימה 3\n");
}

// Repeated rows and columns are written out one by one when they hold text: rows 3 and 4 each show
// A, B and F. Empty ones only move the count on, which is how the last cell comes to stand in row
// 1048006 without a million rows in between.
TEST_F(OfficeFiles, CalcActiveTableSpacesRepeatsAndShownValues) {
    EXPECT_EQ(read("sheet.ods"),
              "חוזים!A1 כהן  משה\\tא\n"
              "חוזים!B2 1,200.50\n"
              "חוזים!A3 repeated\n"
              "חוזים!B3 repeated\n"
              "חוזים!F3 after\n"
              "חוזים!A4 repeated\n"
              "חוזים!B4 repeated\n"
              "חוזים!F4 after\n"
              "חוזים!A5 7.5\n"
              "חוזים!B5 two lines\n"
              "חוזים!A1048006 last\n");
}

// Paragraph 3 has no line but still takes its number, so the places match a count of the
// document's paragraphs. A table row takes one number for all its cells, and a second paragraph
// within a cell is joined to the first by a line break.
TEST_F(OfficeFiles, WordParagraphsAndTableRows) {
    EXPECT_EQ(read("document.docx"),
              "paragraph 1 כהן משה\n"
              "paragraph 2 4821-0051234\n"
              "paragraph 4 a\\tb\\nc\n"
              "paragraph 5  שמור \u2011x\n"
              "paragraph 6 לוי שרה\n"
              "paragraph 6 8104-0009981\\nsecond\n"
              "paragraph 7 1200-0000750\n"
              "paragraph 8 after\n");
}

// The count works as in Word's documents: paragraph 3 shows nothing and keeps its number, and the
// two cells of a table row share number 6. Two spaces in a row survive in paragraph 2, as does the
// tab.
TEST_F(OfficeFiles, WriterParagraphsListsAndTableRows) {
    EXPECT_EQ(read("document.odt"),
              "paragraph 1 רשימה\n"
              "paragraph 2 כהן  משה\\tא\n"
              "paragraph 4 4821-0051234\n"
              "paragraph 5 1200-0000750\n"
              "paragraph 6 לוי\n"
              "paragraph 6 8104\n"
              "paragraph 7 9\n"
              "paragraph 8 end\\nline\n");
}

// Files that are none of these, or that cannot be read, each with its problem.
TEST(OfficeFile, RefusesWhatItCannotRead) {
    // The smallest sheet with a cell in it. Its text is written inline, so the cases built on it
    // need no shared strings and fail for their own reason alone.
    const std::string sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
        "<is><t>x</t></is></c></row></sheetData></worksheet>";
    const std::string workbook = test::zipOf(test::workbookEntries(sheet));
    // A compound file of 512 bytes of header and one sector of directory entries.
    const auto compoundFile = [](const std::string& stream) {
        // The eight bytes are the signature of a compound file. The rest starts as zeros, 504 to
        // fill the header and 512 for the sector, so the file comes to 1024 bytes and only the
        // fields set below differ from zero.
        std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504 + 512, '\0');
        const std::u16string name(stream.begin(), stream.end());
        // Directory entries are 128 bytes long, so 512 + 128 is the second one; the first, the
        // root's place, stays zero. Names are UTF-16 with the low byte first, hence a step of two
        // bytes, the high bytes being zero already.
        for (std::size_t i = 0; i < name.size(); ++i) {
            bytes[512 + 128 + 2 * i] = static_cast<char>(name[i]);
        }
        // Offset 64 of an entry holds the length of its name in bytes, the closing zero character
        // included: "Workbook" has 8 characters, so (8 + 1) * 2 = 18.
        bytes[512 + 128 + 64] = static_cast<char>((name.size() + 1) * 2);
        // Offset 66 holds the kind of entry, and 2 is a stream; a zero there would mark the entry
        // as unused.
        bytes[512 + 128 + 66] = 2;
        return bytes;
    };
    std::vector<test::ZipEntry> encrypted = test::workbookEntries(sheet);
    // Bit 0 of a member's flags says that it is encrypted. The content is written as usual, so the
    // refusal has to come from the flag. Index 2 is the sheet, as the expected message shows.
    encrypted[2].flags = 1;
    std::vector<test::ZipEntry> lying = test::workbookEntries(sheet);
    // One byte less than the content, so inflating runs past the stated size at the last byte.
    lying[2].statedSize = lying[2].content.size() - 1;
    std::string damagedCrc = workbook;
    // Offset 16 of a central directory record is the first byte of the member's CRC-32. Changing
    // one bit leaves the content whole, so only the comparison of CRCs can fail. The expected
    // message names _rels/.rels as the member of this first record.
    damagedCrc[damagedCrc.find("PK\x01\x02") + 16] ^= 1;  // the sheet is the first member
    // The 12 characters cut off are "</worksheet>", so the sheet's root element is left open.
    std::vector<test::ZipEntry> brokenXml =
        test::workbookEntries(sheet.substr(0, sheet.size() - 12));
    // A sheet longer than the reader reads of it at once, broken at its start and at its end:
    // what is wrong with it as a whole is told first.
    const std::string longSheet =
        "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>7</v></c></row>" +
        std::string(2 * XmlReader::pieceSize, ' ') + "</sheetData></worksheet>";
    std::string longCrc = test::zipOf(test::workbookEntries(longSheet));
    std::size_t sheetEntry = longCrc.find("PK\x01\x02");
    // Two more steps from the first directory record reach the third, which is the sheet's, the
    // same member as index 2 of the entries.
    for (int k = 0; k < 2; ++k) {
        sheetEntry = longCrc.find("PK\x01\x02", sheetEntry + 1);
    }
    longCrc[sheetEntry + 16] ^= 1;
    std::vector<test::ZipEntry> longShort = test::workbookEntries(longSheet);
    // One byte more than there is: the deflate stream ends before the stated size is reached,
    // which is told as a damaged stream.
    longShort[2].statedSize = longShort[2].content.size() + 1;
    // Shared strings, read beside the sheet, whose problems are told before the sheet's, as
    // when they were read before it: broken past the items the cells name, and longer than
    // the zip says while the sheet is broken too.
    const std::string strings = "<sst>" + std::string(2 * XmlReader::pieceSize, ' ') +
                                "<si><t>a</t></si><si><t>b</t></si></sst>";
    // Names the second item, "b", counting from 0. In the case that cuts the last 6 characters,
    // "</sst>", from the strings, both items are whole, so a reader that stopped at the item it
    // needed would miss the damage.
    const std::string namesItem1 =
        "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>1</v></c></row></sheetData></worksheet>";
    std::vector<test::ZipEntry> stringsLying =
        test::workbookEntries(namesItem1.substr(0, namesItem1.size() - 12), strings);
    // Index 3 is the shared strings' part, as the expected message shows. The sheet beside it
    // lacks its end tag, so two problems compete and the strings' must win.
    stringsLying[3].statedSize = stringsLying[3].content.size() - 1;
    // Expected texts are compared whole, wording included, so a change to a message in the readers
    // has to be made here too.
    const struct {
        std::string name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"an old .xls", compoundFile("Workbook"), "problem 1: an Excel 97-2003 workbook (.xls)"},
        {"an old .doc", compoundFile("WordDocument"), "problem 1: a Word 97-2003 document (.doc)"},
        {"an encrypted package", compoundFile("EncryptedPackage"),
         "problem 2: an encrypted package"},
        {"an encrypted member", test::zipOf(encrypted),
         "problem 2: xl/worksheets/s.xml is encrypted"},
        {"cut short", workbook.substr(0, workbook.size() / 2),
         "problem 3: no central directory at its end: cut short or damaged"},
        {"a CRC that differs", damagedCrc, "problem 3: _rels/.rels: its CRC does not match"},
        {"longer than it says", test::zipOf(lying),
         "problem 3: xl/worksheets/s.xml inflates to more than its size"},
        {"broken XML", test::zipOf(brokenXml),
         "problem 3: xl/worksheets/s.xml: the part ends inside an element"},
        {"a long sheet whose CRC differs", longCrc,
         "problem 3: xl/worksheets/s.xml: its CRC does not match"},
        {"a long sheet shorter than it says", test::zipOf(longShort),
         "problem 3: xl/worksheets/s.xml: its deflate stream is damaged"},
        {"a long sheet not UTF-8",
         test::zipOf(test::workbookEntries(longSheet.substr(0, longSheet.size() - 12) + "\xD7" +
                                           longSheet.substr(longSheet.size() - 12))),
         "problem 3: xl/worksheets/s.xml: not UTF-8"},
        {"shared strings broken after the items named",
         test::zipOf(test::workbookEntries(namesItem1, strings.substr(0, strings.size() - 6))),
         "problem 3: xl/strings.xml: the part ends inside an element"},
        {"shared strings longer than they say, and a broken sheet", test::zipOf(stringsLying),
         "problem 3: xl/strings.xml inflates to more than its size"},
        {"a shared string not there",
         test::zipOf(test::workbookEntries(namesItem1, "<sst><si><t>a</t></si></sst>")),
         "problem 3: xl/worksheets/s.xml: a cell of shared string 1, which is not there"},
        {"a plain zip", test::zipOf({{"notes.txt", "hello"}}),
         "problem 5: no office document in the package"},
        {"a presentation",
         test::zipOf(test::openDocumentEntries(
             "<office:document-content><office:body><office:presentation/></office:body>"
             "</office:document-content>")),
         "problem 5: content.xml holds a presentation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Damaged files and even a plain zip must still count as Office files. What isOfficeFile
        // tells is which reader gets the bytes, and the problem is then for that reader to give.
        EXPECT_TRUE(isOfficeFile(bytesOf(c.bytes)));
        EXPECT_EQ(shown(c.bytes), c.expected);
    }
}

TEST(OfficeFile, RefusesAZipBombBeforeInflatingIt) {
    // 16 MiB of spaces deflate to some 16 KB: a thousand times, past the hundred allowed; and
    // a member said to come to more than 1 GiB.
    std::vector<test::ZipEntry> spaces =
        test::workbookEntries(std::string(16 << 20, ' ') + "<worksheet/>");
    std::vector<test::ZipEntry> huge = test::workbookEntries("<worksheet/>");
    // Only the stated size is changed; the content stays 12 characters long. The refusal must rest
    // on the number in the directory, without waiting for that much data to come out.
    huge[2].statedSize = (std::uint64_t{1} << 30) + 1;
    const struct {
        std::vector<test::ZipEntry> entries;
        // The first size is 16 * 1048576 spaces plus the 12 characters of "<worksheet/>",
        // 16777228; the second is 1073741824 + 1.
        std::string size;
    } cases[] = {{spaces, "16777228"}, {huge, "1073741825"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = test::zipOf(c.entries);
        // The compressed size depends on the deflate library, so it is read from the archive and
        // not written into the expected message. That open succeeds also shows that the package is
        // well formed and that the sheet's size is what gets refused.
        ZipArchive zip;
        ASSERT_TRUE(zip.open(bytesOf(bytes)));
        const std::string compressed =
            std::to_string(zip.find("xl/worksheets/s.xml")->compressedSize);
        EXPECT_EQ(shown(bytes), "problem 4: xl/worksheets/s.xml inflates to " + c.size +
                                    " bytes from " + compressed);
    }
}

TEST(OfficeFile, TellsOfficeFilesFromLists) {
    // A UTF-16 byte order mark and a Hebrew letter: a text list. The two cases after it begin with
    // PK yet are no zip, one being a byte short of a signature and the other going on with
    // letters.
    EXPECT_FALSE(isOfficeFile(bytesOf("\xFE\xFF\x05\xD0")));
    EXPECT_FALSE(isOfficeFile(bytesOf("PK\x03")));
    EXPECT_FALSE(isOfficeFile(bytesOf("PKAB plain text")));
    // The record that ends a zip, which comes first when the zip has no members. Its four bytes
    // are enough to tell.
    EXPECT_TRUE(isOfficeFile(bytesOf("PK\x05\x06")));
}

// A sheet's XML, each case one rule: the cells of the sheet, as shown().
TEST(OfficeFile, ExcelCellsByTheirTypes) {
    // The second item is made of two runs, "a " and "b", which have to come out as the one text "a
    // b". Its first run keeps its space because of xml:space.
    const std::string strings =
        "<sst><si><t>zero</t></si><si><r><t xml:space=\"preserve\">a </t></r><r><t>b</t></r>"
        "</si></sst>";
    // A cell's s counts the entries of cellXfs alone. If the one in cellStyleXfs were counted too,
    // s="1" would reach numFmtId 0 and show 2 where 2.000 is expected. Format 164 is the file's
    // own, and 14 is built in and needs no numFmt.
    const std::string styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"3\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>"
        "</styleSheet>";
    // Day 60 is 29/02/1900, a date that never was but that Excel counts, so day 61 is 1 March. XFE
    // is column 24 * 676 + 6 * 26 + 5 = 16385, one past the last, XFD. A cell without a reference
    // takes the column after the one before it, and an empty cell leaves no line.
    const struct {
        std::string name;
        std::string row;
        std::string expected;
    } cases[] = {
        {"shared", R"(<c r="B2" t="s"><v>1</v></c>)", "גיליון!B2 a b\n"},
        {"a style's own format", R"(<c r="A1" s="1"><v>2</v></c>)", "גיליון!A1 2.000\n"},
        {"the short date", R"(<c r="A1" s="2"><v>60</v></c><c r="B1" s="2"><v>61</v></c>)",
         "גיליון!A1 29/02/1900\nגיליון!B1 01/03/1900\n"},
        {"no style", R"(<c r="A1"><v>1E-3</v></c>)", "גיליון!A1 0.001\n"},
        {"cells without references", R"(<c><v>1</v></c><c t="b"><v>0</v></c>)",
         "גיליון!A1 1\nגיליון!B1 FALSE\n"},
        {"an error", R"(<c r="A1" t="e"><v>#N/A</v></c>)", "גיליון!A1 #N/A\n"},
        {"empty cells", R"(<c r="A1"/><c r="B1" t="s"><v>0</v></c><c r="C1"><v></v></c>)",
         "גיליון!B1 zero\n"},
        {"a shared string not there", R"(<c r="A1" t="s"><v>2</v></c>)",
         "problem 3: xl/worksheets/s.xml: a cell of shared string 2, which is not there"},
        {"a reference past the last column", R"(<c r="XFE1"><v>1</v></c>)",
         "problem 3: xl/worksheets/s.xml: a cell at XFE1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet =
            "<worksheet><sheetData><row r=\"1\">" + c.row + "</row></sheetData></worksheet>";
        // Each row of the cases is the first row; a reference in B2 moves the cell.
        EXPECT_EQ(shown(test::zipOf(test::workbookEntries(sheet, strings, styles))), c.expected);
    }
}

// The shared strings of the sheets below: a header's two titles, a name and a number.
const std::string titlesAndContract =
    "<sst><si><t>name</t></si><si><t>number</t></si><si><t>Cohen</t></si><si><t>12</t></si>"
    "</sst>";

// A first row, a header or a contract, above 150 rows of contracts, the last of them one cell
// wider than the rest where wider: more rows than tell whether the first is a header.
std::string rowsBelowAFirst(bool header, bool wider) {
    std::string rows = header ? R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)"
                              : R"(<row r="1"><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>)";
    // Rows 2 to 151 are the 150 contracts. The cells have no references and fall into A and B by
    // their order, so the extra cell of row 151 lands in C, a column no earlier row has.
    for (int row = 2; row <= 151; ++row) {
        rows += "<row r=\"" + std::to_string(row) +
                R"("><c t="s"><v>2</v></c><c t="s"><v>3</v></c>)" +
                (wider && row == 151 ? R"(<c t="s"><v>3</v></c>)" : "") + "</row>";
    }
    return rows;
}

// A sheet's rows, made lines as they are read, make the lines of the rows kept; those that
// come out of order are all read first. The lines handed on while the rows come are those
// made, unless a wider row far below shows the first row not to be the header it was taken
// for.
TEST(OfficeFile, ASheetReadAsItGoesMakesTheLinesOfItsRowsKept) {
    const struct {
        std::string name;
        std::string rows;
    } cases[] = {
        {"a header", R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)"
                     R"(<row r="2"><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>)"},
        {"a header, and a wider row below",
         R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)"
         R"(<row r="2"><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>)"
         R"(<row r="3"><c r="C3" t="s"><v>3</v></c></row>)"},
        {"empty rows above", R"(<row r="4"><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)"
                             R"(<row r="6"><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>)"},
        {"rows out of order", R"(<row r="3"><c t="s"><v>2</v></c></row>)"
                              R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)"},
        {"a cell written twice", R"(<row r="1"><c r="B1" t="s"><v>2</v></c>)"
                                 R"(<c r="B1" t="s"><v>3</v></c></row>)"},
        {"a broken cell below", R"(<row r="1"><c t="s"><v>2</v></c></row>)"
                                R"(<row r="2"><c t="s"><v>9</v></c></row>)"},
        {"a header above many rows", rowsBelowAFirst(true, false)},
        {"a contract above many rows", rowsBelowAFirst(false, false)},
        {"a contract above many rows, a wider one last", rowsBelowAFirst(false, true)},
        {"a header above many rows, a wider one last", rowsBelowAFirst(true, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = "<worksheet><sheetData>" + c.rows + "</sheetData></worksheet>";
        const std::string file = test::zipOf(test::workbookEntries(sheet, titlesAndContract));
        // Run for all cases, including those the rest of the loop passes over.
        EXPECT_EQ(test::checkOfficeReading(file), std::nullopt);
        OfficeLines lines;
        std::u32string handed;
        // The receiver is set before the reading starts, since lines are handed on while rows are
        // still coming in.
        lines.handOn([&](std::u32string_view text) { handed += text; });
        const std::optional<OfficeReading> reading = readOfficeFile(bytesOf(file), lines);
        // No lines can be compared if the sheet could not be read as it goes, which the empty
        // optional tells, or if the reading ended in a problem, as with the cell of shared string
        // 9.
        if (!reading || reading->problem != OfficeProblem::none) {
            continue;
        }
        // The text is compared after finish, so that whatever is handed on at the end counts too.
        // What finish returns is not needed here.
        static_cast<void>(lines.finish(reading->document));
        // Chosen by the case's name, so the two texts must be changed together. In this case the
        // header's lines are settled long before row 151 brings a third column; in the short case
        // with a wider row, that row comes early enough to be taken into account.
        const bool amiss = c.name == "a header above many rows, a wider one last";
        EXPECT_EQ(lines.handedAmiss(), amiss);
        std::u32string expected;
        // The same file read whole and then made a list, which serves as the measure. Its text is
        // UTF-16 and the text handed on is UTF-32, so it is converted before comparing.
        appendFromUtf16(officeList(readOfficeFile(bytesOf(file)).document).text, expected);
        // Where the lines were handed on amiss, the texts must really differ. Otherwise
        // handedAmiss would ask for a second reading that was not needed.
        EXPECT_EQ(handed == expected, !amiss);
    }
}

// A check reads an Office file's rows as it checks their lines: what it is handed, at once or
// on reading again, and what it is told of the file, are what a reading of the whole gives.
TEST(ListFile, HandsOnAnOfficeFileReadAsItIsReadAsItWouldWhole) {
    const struct {
        std::string name;
        std::string rows;
        // True where the first read must fail and ask for another: a late wider row that changes
        // what was already handed on, or rows that come out of order.
        bool readsAgain;
    } cases[] = {
        {"a header above many rows", rowsBelowAFirst(true, false), false},
        {"a header above many rows, a wider one last", rowsBelowAFirst(true, true), true},
        {"rows out of order",
         R"(<row r="3"><c t="s"><v>2</v></c></row>)"
         R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)",
         true},
        {"a broken cell below",
         R"(<row r="1"><c t="s"><v>2</v></c></row>)"
         R"(<row r="2"><c t="s"><v>9</v></c></row>)",
         false},
    };
    // Each case writes over the same file. By then the two ListFile objects of the case before are
    // gone, as they live inside the loop's body.
    const test::ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = "<worksheet><sheetData>" + c.rows + "</sheetData></worksheet>";
        const std::string path = (scratch / "list.xlsx").string();
        test::writeFile(path, test::zipOf(test::workbookEntries(sheet, titlesAndContract)));
        ListFile whole;
        // Opening succeeds even for the sheet with a broken cell. The refusal is told by
        // officeRefused, not by a failed open.
        ASSERT_TRUE(whole.open(path));
        std::u32string expected;
        ASSERT_TRUE(whole.read([&](std::u32string_view piece) { expected += piece; }));
        ListFile asRead;
        ASSERT_TRUE(asRead.open(path, {std::nullopt, false, true}));
        std::u32string text;
        const auto take = [&](std::u32string_view piece) { text += piece; };
        const bool read = asRead.read(take);
        // Both parts matter: a read that fails without readsAgain would be a real failure, and the
        // case would then stop at the assertion below.
        EXPECT_EQ(!read && asRead.readsAgain(), c.readsAgain);
        if (!read) {
            // What the failed read handed on may be wrong or incomplete, and the second read
            // starts from the beginning. Keeping the old text would double its lines.
            text.clear();
            ASSERT_TRUE(asRead.read(take));
        }
        EXPECT_EQ(asRead.officeRefused().has_value(), whole.officeRefused().has_value());
        EXPECT_EQ(asRead.encoding(), whole.encoding());
        // A refused file has no office list, so only the reason for refusing is compared, and the
        // text is left out of the comparison.
        if (whole.office()) {
            ASSERT_TRUE(asRead.office());
            EXPECT_EQ(asRead.office()->lineStarts, whole.office()->lineStarts);
            EXPECT_EQ(text, expected);
            // And read so again, from the start.
            ASSERT_TRUE(asRead.canBeReadAgain());
            // A repeated read hands on the whole text anew and does not continue the last one, so
            // the text is emptied first.
            text.clear();
            ASSERT_TRUE(asRead.read(take));
            EXPECT_EQ(text, expected);
        } else {
            EXPECT_EQ(asRead.officeRefused()->detail, whole.officeRefused()->detail);
        }
    }
}

TEST(OfficeFile, ExcelActiveTabAndDates1904) {
    const std::string workbook =
        "<workbook xmlns:r=\"r\"><workbookPr date1904=\"1\"/><bookViews><workbookView "
        "activeTab=\"7\"/></bookViews><sheets><sheet name=\"one\" r:id=\"rId1\"/></sheets>"
        "</workbook>";
    // The format is the built-in short date, so the stored 0 shows the very first day of the
    // count. With date1904 set that is 1 January 1904.
    const std::string sheet =
        "<worksheet><sheetData><row r=\"3\"><c r=\"A3\" s=\"0\"><v>0</v>"
        "</c></row></sheetData></worksheet>";
    const std::string styles = "<styleSheet><cellXfs><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    // An active tab past the sheets is the first.
    EXPECT_EQ(shown(test::zipOf(test::workbookEntries(sheet, "", styles, workbook))),
              "one!A3 01/01/1904\n");
}

TEST(OfficeFile, DocumentsLeaveOutWhatIsNotTheirText) {
    // The w:tab inside w:tabs is a tab stop and gives no tab. The field's instruction and the
    // drawing's box are dropped, and the box's paragraph takes no number, so the table row is
    // paragraph 2. " x " loses its spaces for want of xml:space, the soft hyphen stays as U+00AD,
    // and the inner table's text joins its cell after a line break.
    EXPECT_EQ(shown(test::zipOf(test::wordEntries(
                  "<w:document><w:body><w:p><w:pPr><w:tabs><w:tab w:pos=\"1\"/></w:tabs></w:pPr>"
                  "<w:r><w:t> x </w:t></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
                  "<w:r><w:drawing><w:p><w:r><w:t>box</w:t></w:r></w:p></w:drawing></w:r>"
                  "<w:r><w:softHyphen/><w:t>y</w:t></w:r></w:p>"
                  "<w:tbl><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r>"
                  "<w:t>wide</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p>"
                  "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr>"
                  "</w:tbl></w:tc></w:tr></w:tbl></w:body></w:document>"))),
              "paragraph 1 x\u00ADy\n"
              "paragraph 2 wide\n"
              "paragraph 2 c\\ninner\n");
    // The three spaces before b are two from text:s and one plain one; the span's first space
    // follows that plain one and collapses into it, and its last is dropped at the paragraph's
    // end. The note and the tracked change leave no text, and their paragraphs make no lines.
    EXPECT_EQ(shown(test::zipOf(test::openDocumentEntries(
                  "<office:document-content><office:body><office:text><text:p>a<text:note>"
                  "<text:note-body><text:p>note</text:p></text:note-body></text:note><text:s "
                  "text:c=\"2\"/> <text:span> b </text:span></text:p><text:tracked-changes>"
                  "<text:p>gone</text:p></text:tracked-changes></office:text></office:body>"
                  "</office:document-content>"))),
              "paragraph 1 a   b\n");
}

TEST(OfficeFile, CalcFirstTableWhereTheActiveOneIsNotThere) {
    // The three repeated rows are empty but counted, so the cell stands in row 4, and the covered
    // cell takes column A, which puts it in B. The cell has no paragraph, so its text comes from
    // office:string-value.
    const std::string content =
        "<office:document-content><office:body><office:spreadsheet>"
        "<table:table table:name=\"a\"><table:table-row table:number-rows-repeated=\"3\">"
        "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row><table:covered-table-cell/><table:table-cell "
        "office:value-type=\"string\" office:string-value=\"s\"/></table:table-row>"
        "</table:table><table:table table:name=\"b\"><table:table-row><table:table-cell>"
        "<text:p>b</text:p></table:table-cell></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document-content>";
    // Names a table that is not in the content, so the first table, a, is read and b is not.
    const std::string settings =
        "<office:document-settings><config:config-item "
        "config:name=\"ActiveTable\">gone</config:config-item>"
        "</office:document-settings>";
    EXPECT_EQ(shown(test::zipOf(test::openDocumentEntries(content, settings))), "a!B4 s\n");
}

TEST(OfficeFile, CalcRepeatsAreBoundedInCells) {
    // A row of 16384 cells repeated 1000 times would be 16 million cells: refused.
    const std::string content =
        "<office:document-content><office:body><office:spreadsheet><table:table "
        "table:name=\"a\"><table:table-row table:number-rows-repeated=\"1000\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"><text:p>x</text:p></table:table-cell>"
        "</table:table-row></table:table></office:spreadsheet></office:body>"
        "</office:document-content>";
    EXPECT_EQ(shown(test::zipOf(test::openDocumentEntries(content))),
              "problem 4: more than 4194304 cells that are not empty");
}

TEST(NumberFormat, ShowsNumbersAsExcelDoes) {
    // A comma after the last digit divides by a thousand: 1234567 becomes 1234.567 and shows as
    // 1,235. In ##0.0E+0 the exponent moves in steps of three, so 12345 is 12.3E+3. A second
    // section takes the negatives and brings its own sign, as (5) does.
    const struct {
        // For dates the value is in days. 45322.999999 is less than a tenth of a second before
        // midnight, so it rounds to 00:00:00 and the date must move on to 1 February as well.
        // 0.0001 is 8.64 seconds, shown as 08.6, and [h] lets 1.5 days run to 36 hours.
        double value;
        std::string code;
        std::string expected;
    } cases[] = {
        {1200.5, "#,##0.00", "1,200.50"},
        {1234567.891, "#,##0", "1,234,568"},
        {0.5, "#,##0", "1"},
        {0, "#,##0.00", "0.00"},
        {-0.001, "0.00", "0.00"},
        {-5, "0;(0)", "(5)"},
        {0, "0;-0;\"zero\"", "zero"},
        {1.005, "0.00", "1.01"},
        {9.996, "0.00", "10.00"},
        {0.5, ".00", ".50"},
        {12.5, ".00", "12.50"},
        {5, "#.##", "5."},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {7, "000", "007"},
        {1234567, "#,##0,", "1,235"},
        {0.0512, "0.0%", "5.1%"},
        {123, "\"No. \"0", "No. 123"},
        {123, "0\\ \\₪", "123 ₪"},
        {1200, "_(* #,##0_)", "1,200"},
        {1200, "[Red]#,##0", "1,200"},
        {9.99, "0.0E+00", "1.0E+01"},
        {0.00012, "0.00E+00", "1.20E-04"},
        {12345, "##0.0E+0", "12.3E+3"},
        {45322, "dd.mm.yyyy", "31.01.2024"},
        {45322, "d/m/yy", "31/1/24"},
        {45322, "dddd d mmmm yyyy", "Wednesday 31 January 2024"},
        {45322.5, "h:mm AM/PM", "12:00 PM"},
        {45322.999999, "dd/mm/yyyy hh:mm:ss", "01/02/2024 00:00:00"},
        {1.5, "[h]:mm", "36:00"},
        {0.0001, "mm:ss.0", "00:08.6"},
        {-1, "dd/mm/yyyy", "-1"},
        {1e15, "General", "1E+15"},
        {123456789012345, "General", "123456789012345"},
        {-2.5, "General", "-2.5"},
        {1.0 / 3, "General", "0.333333333333333"},
        {0.25, "# ?/?", "0.25"},
        {3, "\"x\"", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " as " + c.code);
        // With false the days are counted in the 1900 system, where 45322 is 31 January 2024.
        EXPECT_EQ(formatNumber(c.value, c.code, false), c.expected);
    }
}

TEST(XmlReader, ReadsThePlainSubset) {
    XmlReader xml(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><a x='1 &amp;&#x5D0;&#10;\t2'>t&lt;"
        "<![CDATA[<&>]]>&#1488;\r\n<b/></a>");
    // The byte order mark, the declaration and the comment give no tokens of their own; the first
    // token is the element.
    ASSERT_EQ(xml.next(), XmlReader::Token::start);
    EXPECT_EQ(xml.name(), "a");
    // A tab written as itself in an attribute becomes a space, while the line feed written as
    // &#10; stays, as XML's rules for attribute values ask.
    EXPECT_EQ(xml.attribute("x"), "1 &א\n 2");
    EXPECT_EQ(xml.attribute("y"), std::nullopt);
    ASSERT_EQ(xml.next(), XmlReader::Token::text);
    // Plain text, references and a CDATA section that follow one another come as one text token,
    // and the \r\n at its end becomes \n. Inside CDATA, < and & stand for themselves.
    EXPECT_EQ(xml.text(), "t<<&>א\n");
    ASSERT_EQ(xml.next(), XmlReader::Token::start);
    EXPECT_EQ(xml.name(), "b");
    // An element written as <b/> gives a start and an end, so callers need not treat it apart.
    ASSERT_EQ(xml.next(), XmlReader::Token::end);
    EXPECT_EQ(xml.name(), "b");
    ASSERT_EQ(xml.next(), XmlReader::Token::end);
    EXPECT_EQ(xml.name(), "a");
    EXPECT_EQ(xml.next(), XmlReader::Token::done);
    // Asking again after the end gives done again and no failure.
    EXPECT_EQ(xml.next(), XmlReader::Token::done);
}

// Inside the first element, the element that follows read whole, or left to next().
TEST(XmlReader, ReadsAPlainElementWholeAndNoOther) {
    const struct {
        std::string document;
        std::optional<std::string> text;
    } cases[] = {
        {"<c><v>12</v></c>", "12"},
        {"<c><x:v>\xD7\x90</x:v></c>", "\xD7\x90"},
        {"<c><v></v></c>", ""},
        {"<c><v a=\"1\">12</v></c>", std::nullopt},
        {"<c><v >12</v></c>", std::nullopt},
        {"<c><v>12</v ></c>", std::nullopt},
        {"<c><v>1&amp;2</v></c>", std::nullopt},
        {"<c><v>1\r2</v></c>", std::nullopt},
        {"<c><v><![CDATA[12]]></v></c>", std::nullopt},
        {"<c><v>1<b/>2</v></c>", std::nullopt},
        {"<c><v/></c>", std::nullopt},
        {"<c><vv>12</vv></c>", std::nullopt},
        {"<c><v>12</x:v></c>", std::nullopt},
        {"<c><!--<v>12</v>--></c>", std::nullopt},
        {"<c> <v>12</v></c>", std::nullopt},
        {"<c/><v>12</v>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        XmlReader xml(c.document);
        ASSERT_EQ(xml.next(), XmlReader::Token::start);
        const std::optional<std::string_view> text = xml.plainElement("v");
        EXPECT_EQ(text, c.text);
        if (text) {
            // After a plain read the reader stands as if it had passed the element's end tag:
            // name() is v, and the next token is the end of c.
            EXPECT_EQ(xml.name(), "v");
            EXPECT_EQ(xml.next(), XmlReader::Token::end);
            EXPECT_EQ(xml.name(), "c");
        }
    }
}

// A document type is refused outright, so no entities can be defined and any reference beyond
// XML's five and character numbers is an error. Zero and the surrogate D800 are numbers but not
// characters. C0 AF and C1 BF are overlong forms of characters that fit in one byte.
TEST(XmlReader, RefusesWhatIsNotPlainXml) {
    const struct {
        std::string document;
        std::string failure;
    } cases[] = {
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
         "a document type declaration, which these parts never have"},
        {"<a>&e;</a>", "a reference that is not one of XML's five or a character's number"},
        {"<a>&#0;</a>", "a reference that is not one of XML's five or a character's number"},
        {"<a>&#xD800;</a>", "a reference that is not one of XML's five or a character's number"},
        {"<a x=\"&bad;\"/>", "a reference that is not one of XML's five or a character's number"},
        {"<a><b></a>", "an end tag that closes no element open"},
        {"<a>", "the part ends inside an element"},
        {"", "no root element"},
        {"<a/><b/>", "a second root element"},
        {"<a/>text", "text outside the root element"},
        {"<a x=1/>", "an attribute's value not in quotation marks"},
        {"<a x=\"1\"y=\"2\"/>", "a tag not closed"},
        {"<a x=\"<\"/>", "a < in an attribute's value"},
        {"<a><![CDATA[x</a>", "a CDATA section not closed"},
        {"<a><!-- x</a>", "a comment or instruction not closed"},
        {"<a>\xC0\xAF</a>", "not UTF-8"},
        {"<a>\xED\xA0\x80</a>", "not UTF-8"},
        // Two-byte forms: a lead byte alone, before text or at the end, and an overlong one.
        {"<a>\xD7</a>", "not UTF-8"},
        {"<a/>\xD7", "not UTF-8"},
        {"<a>\xC1\xBF</a>", "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        XmlReader xml(c.document);
        XmlReader::Token token = xml.next();
        // Failure may come after good tokens: "<a/>text" gives a start and an end before it fails.
        // The loop stops at done too, so a document wrongly accepted fails the check below and
        // does not run on.
        while (token != XmlReader::Token::failed && token != XmlReader::Token::done) {
            token = xml.next();
        }
        EXPECT_EQ(token, XmlReader::Token::failed);
        EXPECT_EQ(xml.failure(), c.failure);
    }
}

// What the reader reads of a document as it comes, however it is cut, and with its plain
// elements read whole, is what it reads of the document whole token by token: tokens cut off,
// characters of two bytes, the mark, failures, and elements that look plain and are not.
TEST(XmlReader, ReadsADocumentAsItComesAsItReadsItWhole) {
    // Broken documents stand beside sound ones because a cut must not change the verdict either
    // way: "<a>" that ends for good is a failure, while the same bytes at the end of a piece may
    // still go on.
    const std::string documents[] = {
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><a x='1 &amp;&#x5D0;&#10;\t2'>t&lt;"
        "<![CDATA[<&>]]>&#1488;\r\n<b/></a>",
        "<row r=\"12\"><c r=\"B12\" t=\"s\"><v>24</v></c></row>",
        "<a>\xD7\x90\xD7\x91 <![CDATA[\xD7\x92]]></a>\r\n",
        "<a><b></a>",
        "<a>",
        "<a/><b/>",
        "<a/>text",
        "<a><![CDATA[x</a>",
        "<a><!-- x</a>",
        "<a>&e;</a>",
        "<a/>\xD7",
        "<a>\xED\xA0\x80</a><!DOCTYPE a>",
        "<si><t>\xD7\x90 1</t><x:t>2</x:t><t></t><t xml:space=\"preserve\"> 3</t><t >4</t>"
        "<t>5</t ><t>a&amp;b</t><t>c\r\nd</t><t><![CDATA[6]]></t><t>7<b/></t><t/><u>8</u>"
        "<t>9</x:t></si>",
        "<c><v>1</v><!-- <v>2</v> --><?v 3?><v>4</v>",
        "<v>1</v>",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        EXPECT_EQ(test::checkXmlPieces(document), std::nullopt);
    }
}

// The reader's check of UTF-8, sixteen bytes of ASCII at a time and then a character at a
// time, against the list reader's: every two bytes at each place around a step, and the
// bytes where the rules draw their lines after Hebrew letters.
TEST(XmlReader, ChecksUtf8AsTheListReaderDoes) {
    const auto same = [](const std::string& bytes) {
        const std::span<const unsigned char> span = bytesOf(bytes);
        // The type of the argument picks the function: the string_view goes to the XML reader's
        // check, the span to the list reader's.
        return isUtf8(std::string_view(bytes)) == isUtf8(span);
    };
    for (unsigned first = 0x80; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::string two = {static_cast<char>(first), static_cast<char>(second)};
            // With 15 characters before, the pair is split over two steps of sixteen; 14 ends the
            // first step with it, 16 starts the second with it, and 31 splits it at the next
            // boundary.
            for (const std::size_t before : {0, 1, 14, 15, 16, 17, 31}) {
                const std::string bytes = std::string(before, '1') + two + "abcdefghijklmnopq";
                // Each pair is tried with text after it and as the very end, where a lead byte has
                // nothing to follow it. A plain test that fails at the first difference keeps some
                // 230,000 pairs and places from each being recorded.
                if (!same(bytes) || !same(std::string(before, '1') + two)) {
                    FAIL() << testing::PrintToString(bytes);
                }
            }
        }
    }
    for (const std::string tail :
         {"×", "â", "â¬", "ð", "í ", "à¿", "ô", "Á¿", "¿", "ÿ"}) {
        // From 0 to 11 characters stand before the tail, every third a space, so the tail is met
        // at many offsets and after both letters and ASCII.
        for (std::size_t letters = 0; letters < 12; ++letters) {
            std::string bytes;
            for (std::size_t i = 0; i < letters; ++i) {
                bytes += i % 3 == 2 ? " " : "×";
            }
            SCOPED_TRACE(testing::PrintToString(bytes + tail));
            EXPECT_TRUE(same(bytes + tail));
            // The same tail with more text behind it, since a check may treat the last bytes apart
            // from those in the middle.
            EXPECT_TRUE(same(bytes + tail + "× 1"));
        }
    }
}

// A text checked piece by piece, cut anywhere, a character too, is UTF-8 as it is whole.
TEST(XmlReader, ChecksUtf8PieceByPieceAsWhole) {
    // Sound characters of two, three and four bytes, then texts that stop inside a character,
    // overlong forms, a surrogate, a lone continuation byte and a value past U+10FFFF.
    for (const std::string text : {"a\xD7\x90\xE2\x82\xAC\xF0\x9F\x98\x80z", "\xD7", "a\xE2\x82",
                                   "\xF0\x9F\x98", "\xED\xA0\x80z", "\xE0\x9F\xBFz", "\xC1\xBFz",
                                   "\xBFz", "\xD7\x90\xFF", "\xF4\x90\x80\x80"}) {
        for (std::size_t first = 0; first <= text.size(); ++first) {
            // Beginning the second cut at the first allows for empty pieces, which must leave the
            // check's state as it was.
            for (std::size_t second = first; second <= text.size(); ++second) {
                SCOPED_TRACE(testing::PrintToString(text) + " cut at " + std::to_string(first) +
                             " and " + std::to_string(second));
                Utf8PieceCheck check;
                bool valid = check.add(text.substr(0, first), false);
                // The call stands before valid so that it is made even after an earlier piece
                // failed. With the two the other way round, && would skip it and the check would
                // miss a piece.
                valid = check.add(text.substr(first, second - first), false) && valid;
                // True marks the last piece. Until then a character cut off at the end of a piece
                // must not count as wrong, as the rest may follow; here it has to.
                valid = check.add(text.substr(second), true) && valid;
                EXPECT_EQ(valid, isUtf8(std::string_view(text)));
            }
        }
    }
}

// Rows and string items written plainly are read by hand, and what is read so is what the
// reader reads of them; anything else is left to the reader.
TEST(SpreadsheetXml, ReadsPlainRowsAndItemsAsTheReaderDoes) {
    const struct {
        std::string text;
        bool byHand;
    } rows[] = {
        {R"(<row r="1" spans="1:2" x14ac:dyDescent="0.25"><c r="A1" t="s"><v>0</v></c>)"
         R"(<c r="B1" s="3"/></row>)",
         true},
        {R"(<row/>)", true},
        {R"(<row r="2"></row><row r="3"/>)", true},
        {R"(<row r="3"><c r="A3" t="str"><v>a b'c ק</v></c><c><v></v></c></row>)", true},
        {R"(<row r="4"><c x:r="Z9" r="B4" t="n" t="s"><v>1</v></c></row>)", true},
        {R"(<row r="1" >)", false},
        {R"(<row  r="1"></row>)", false},
        {R"(<row r='1'></row>)", false},
        {R"(<row r="&#49;"></row>)", false},
        {"<row r=\"1\t\"></row>", false},
        {R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row>)", false},
        {R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row>)", false},
        {R"(<row r="1"><c r="A1"><v>1&amp;2</v></c></row>)", false},
        {"<row r=\"1\"><c r=\"A1\"><v>1\r</v></c></row>", false},
        {R"(<row r="1"><c r="A1"><v><![CDATA[1]]></v></c></row>)", false},
        {R"(<row r="1"><c r="A1"><v>1</v><v>2</v></c></row>)", false},
        {R"(<row r="1"> <c r="A1"/></row>)", false},
        {R"(<row r="1"><!-- --><c r="A1"/></row>)", false},
        {R"(<row r="1"><col/></row>)", false},
        {R"(<row r="1"><c r="A1"><v>1</v></c>)", false},
        {R"(<row r="1"><c r="A1"><v>1</v></x:c></row>)", false},
        {R"(<rows r="1"></rows>)", false},
        {R"(<x:row r="1"></x:row>)", false},
        {R"(<row r=""1"></row>)", false},
        {R"(<row ="1"></row>)", false},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.text);
        PlainRow row;
        // The result is the length read, and 0 leaves the row to the XML reader. In the case of
        // two rows side by side, one call has only to manage the first.
        EXPECT_EQ(readPlainRow(c.text, row) > 0, c.byHand);
        // Checked for refused rows as well as for those read by hand.
        EXPECT_EQ(test::checkPlainReading(c.text), std::nullopt);
    }
    // Without xml:space the outer spaces go, and then escapes are undone: _x000D_ gives a carriage
    // return and _x005F_ an underscore, so "a_x000D_b_x005F_" becomes "a\rb_". A \r\n in the text
    // becomes \n, and the line end last in "a\r\nb\r" is trimmed away.
    const struct {
        std::string text;
        std::optional<std::string> byHand;
    } items[] = {
        {"<si><t>\xD7\x90 &amp; &quot;&#x5D1;&quot;</t></si>", "\xD7\x90 & \"\xD7\x91\""},
        {"<si><t xml:space=\"preserve\"> a </t></si>", " a "},
        {"<si><t>  a_x000D_b_x005F_  </t></si>", "a\rb_"},
        {"<si><t></t></si>", ""},
        {"<si><t>a\r\nb\r</t></si>", "a\nb"},
        {"<si><r><t>a</t></r></si>", std::nullopt},
        {"<si><t>&bad;</t></si>", std::nullopt},
        {"<si><t><![CDATA[a]]></t></si>", std::nullopt},
        {"<si> <t>a</t></si>", std::nullopt},
        {"<si><t>a</t> </si>", std::nullopt},
        {"<si><t xml:space='preserve'>a</t></si>", std::nullopt},
        {"<si><t xml:space=\"default\">a</t></si>", std::nullopt},
        {"<si><t>a</t><rPh><t>b</t></rPh></si>", std::nullopt},
        {"<si><t>a</t>", std::nullopt},
        {"<si><t>a</x:t></si>", std::nullopt},
    };
    for (const auto& c : items) {
        SCOPED_TRACE(c.text);
        std::string text;
        std::string room;
        const std::size_t length = readPlainItem(c.text, text, room);
        // The length decides and not the text, because an item with an empty t is rightly read as
        // an empty text.
        EXPECT_EQ(length > 0 ? std::optional(text) : std::nullopt, c.byHand);
        EXPECT_EQ(test::checkPlainReading(c.text), std::nullopt);
    }
}

// A sheet of more rows than the reader holds at once, rows written plainly among others that
// are not: each is read the same, whether by hand or by the reader, wherever a piece of the
// sheet ends.
TEST(OfficeFile, ExcelRowsReadByHandAmongOthers) {
    std::string sheet = "<worksheet><sheetData>";
    std::string strings = "<sst>";
    std::string expected;
    // A template: each $ becomes the row's number, and # the index of its shared string, one less
    // than the number.
    const std::string plainly = R"(<c r="A$" t="s"><v>#</v></c><c r="B$"><v>$</v></c>)";
    // Taken for every seventh row, the first when the row is even and the second when it is odd. A
    // space between cells and a formula, or single quotes and a character reference, each send the
    // row to the XML reader.
    const std::string otherwise[] = {
        R"(<c r="A$" t="s"><v>#</v></c> <c r="B$"><f>1</f><v>$</v></c>)",
        R"(<c r='A$' t='s'><v>#</v></c><c r="B$"><v>&#x3$;</v></c>)",
    };
    for (int row = 1; row <= 6000; ++row) {
        const std::string number = std::to_string(row);
        std::string cells = row % 7 == 0 ? otherwise[row % 2] : plainly;
        for (std::size_t at; (at = cells.find('$')) != std::string::npos;) {
            // In the odd form the last $ completes &#x3$; and must be 0, making &#x30;, the
            // character 0. It stands at 45 or later, while the $ after B stands at 38 at most even
            // with four-digit numbers, so 40 tells them apart.
            cells.replace(at, 1, row % 7 == 0 && row % 2 == 1 && at > 40 ? "0" : number);
        }
        // Only the first # is the index. The odd form has another in its character reference,
        // which must stay.
        cells.replace(cells.find('#'), 1, std::to_string(row - 1));
        // A space before the > also keeps every fifth row from being read by hand, so by-hand rows
        // are broken up at two different rhythms.
        sheet += (row % 5 == 0 ? "<row r=\"" + number + "\" >" : "<row r=\"" + number + "\">") +
                 cells + "</row>";
        // Every third string is a plain item whose quotation marks are references; the others are
        // runs, which readPlainItem leaves to the reader. Both kinds must keep their index in one
        // list.
        strings += row % 3 == 0 ? "<si><t>&quot;" + number + "&quot;</t></si>"
                                : "<si><r><t>" + number + "</t></r></si>";
        expected += "גיליון!A" + number + " " + (row % 3 == 0 ? "\"" + number + "\"" : number) +
                    "\nגיליון!B" + number + " " + (row % 7 == 0 && row % 2 == 1 ? "0" : number) +
                    "\n";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";
    // Guards the test itself: if pieceSize grew, or the rows were fewer, no piece would end among
    // the rows and nothing of that would be tested.
    ASSERT_GT(sheet.size(), 3 * XmlReader::pieceSize);
    EXPECT_EQ(shown(test::zipOf(test::workbookEntries(sheet, strings))), expected);
}

TEST(ZipArchive, ReadsZip64SizesAndStoredMembers) {
    ZipArchive zip;
    const std::string bytes = test::zipOf({{"a.xml", "<a/>", false}, {"b.xml", "<b/>"}});
    ASSERT_TRUE(zip.open(bytesOf(bytes)));
    ASSERT_EQ(zip.members().size(), 2u);
    // Names are found whatever their case. This member is stored and the next deflated, and both
    // read back the same way.
    EXPECT_EQ(zip.read(*zip.find("A.XML")), "<a/>");
    EXPECT_EQ(zip.read(*zip.find("b.xml")), "<b/>");
    EXPECT_EQ(zip.find("c.xml"), nullptr);
    // A directory that says a member is past 4 GiB, in a ZIP64 field: refused before reading.
    ZipArchive large;
    ASSERT_TRUE(large.open(bytesOf(test::zipOf({{"c.xml", "<c/>", true, 0, 5ull << 30}}))));
    // 5 GiB does not fit the directory's 32-bit size field, so this number can only come from the
    // ZIP64 field.
    EXPECT_EQ(large.members()[0].size, 5ull << 30);
    EXPECT_EQ(large.read(large.members()[0]), std::nullopt);
    EXPECT_EQ(large.problem(), ZipProblem::tooLarge);
}

}  // namespace
}  // namespace ce
