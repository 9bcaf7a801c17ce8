// contract-check on the files a list is kept in: an .xlsx, an .ods and a .docx, each written by
// its Debian library, go through --fix, the encoder and contract-dump to exactly the lines
// typed in them; files that are none, or that cannot be read, each get their sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/zip.h"
#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/office_fixtures.h"
#include "support/process.h"
#include "support/terminal.h"
#include "support/zip_writer.h"

namespace ce {
namespace {

using test::encoderUnderTest;

// Each test gets a fixture object of its own and so a new, empty folder. The tests name files
// relative to it, and can compare its whole listing with what a run should leave behind.
class OfficeEndToEnd : public testing::Test {
  protected:
    // The folder is handed on with the arguments, so bare names such as list.txt mean the files a
    // test has put there, and one tool finds what the tool before it wrote.
    test::ProcessResult run(const std::string& tool, const std::vector<std::string>& args) const {
        return encoderUnderTest().runTool(tool, args, dir.path());
    }

    // Expected lines go through the encoder under test, because the newline its tools write
    // belongs to it and not to these tests. The results are compared with whole outputs, so an
    // extra line fails a test too.
    static std::string text(const std::vector<std::string>& lines) {
        return encoderUnderTest().text(lines);
    }

    test::ScratchDirectory dir;
};

TEST_F(OfficeEndToEnd, EachFormatGoesThroughToTheLinesTyped) {
    const auto& fixtures = test::officeFixtures();
    // Without the fixtures the test stops here with the reason, before any file is read from an
    // empty folder name.
    ASSERT_FALSE(fixtures.folder.empty()) << fixtures.failure;
    const struct {
        std::string file;
        std::vector<std::string> report;
        std::string left;  // the files in the folder after
    } cases[] = {
        {"list.xlsx",
         {"list.xlsx:חוזים!A1: note: the first row is a header: left out, as it names no contract",
          "list.xlsx: written from the sheet חוזים of an Excel workbook to UCS-2 big-endian with "
          "the mark FE FF",
          "list.txt: 2 contracts, 4 data lines, 0 errors, 0 warnings"},
         "contracts.bin list.txt list.xlsx"},
        {"list.ods",
         {"list.ods:חוזים!A1: note: the first row is a header: left out, as it names no contract",
          "list.ods: written from the sheet חוזים of a Calc spreadsheet to UCS-2 big-endian with "
          "the mark FE FF",
          "list.txt: 2 contracts, 4 data lines, 0 errors, 0 warnings"},
         "contracts.bin list.ods list.txt"},
        {"list.docx",
         {"list.docx: written from a Word document to UCS-2 big-endian with the mark FE FF",
          "list.txt: 2 contracts, 4 data lines, 0 errors, 0 warnings"},
         "contracts.bin list.docx list.txt"},
    };
    // One expected text serves all three formats: two names and their four data lines, as the
    // reports count them. The header row that the two spreadsheets' notes mention must not turn up
    // in it.
    const std::string typed = text(
        {"כהן משה", "4821-0051234", "1,200.50", "1200-0000750", "לוי שרה", "8104-0009981 ש\"ח"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::writeFile(dir / c.file, *test::readFile(fixtures.folder / c.file));
        // The three tools run in a chain: --fix writes list.txt, the encoder turns that into
        // contracts.bin, and the dump reads contracts.bin back. Each step depends on the file of
        // the step before.
        const test::ProcessResult fixed =
            run(encoderUnderTest().check, {c.file, "--fix", "list.txt"});
        EXPECT_EQ(fixed.exitStatus, 0);
        EXPECT_EQ(fixed.out, text(c.report));
        EXPECT_EQ(fixed.err, "");
        EXPECT_EQ(run(encoderUnderTest().encoder, {"list.txt"}).exitStatus, 0);
        const test::ProcessResult dumped = run(encoderUnderTest().dump, {"contracts.bin"});
        EXPECT_EQ(dumped.exitStatus, 0);
        EXPECT_EQ(dumped.out, typed);
        // The whole listing is compared, so a leftover temporary file or a missing input would
        // show.
        EXPECT_EQ(test::listDirectory(dir.path()), c.left);
        // The next case uses the same folder. Old outputs would spoil its listing, and could stand
        // in for files its own run failed to write.
        std::filesystem::remove(dir / c.file);
        std::filesystem::remove(dir / "contracts.bin");
        std::filesystem::remove(dir / "list.txt");
    }
}

TEST_F(OfficeEndToEnd, FindingsNameTheirCellOrParagraph) {
    // The only row is number 12 and its only cell is in column B, so a place counted from the
    // cells present, such as A1, would differ from B12. The no-break space comes after three
    // letters, which makes it character 4 of the text.
    const std::string sheet =
        "<worksheet><sheetData><row r=\"12\"><c r=\"B12\" t=\"inlineStr\"><is><t>כהן\u00A0משה</t>"
        "</is></c></row></sheetData></worksheet>";
    test::writeFile(dir / "list.xlsx", test::zipOf(test::workbookEntries(sheet)));
    // The empty first paragraph counts, so the text is in paragraph 2. The en dash follows three
    // letters, hence 2:4.
    test::writeFile(dir / "list.docx",
                    test::zipOf(test::wordEntries("<w:document><w:body><w:p/><w:p><w:r><w:t>"
                                                  "לוי\u2013שרה</w:t></w:r></w:p></w:body>"
                                                  "</w:document>")));
    const test::ProcessResult checked = run(encoderUnderTest().check, {"list.xlsx", "list.docx"});
    // Warnings alone are enough for status 1: neither file has an error.
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(checked.out,
              text({"list.xlsx:גיליון!B12: warning: the list has names and no data lines: each "
                    "line is a contract of its own with no data; a data line begins with a digit "
                    "[no-data-lines]",
                    "list.xlsx:גיליון!B12: warning: U+00A0 no-break space is not in the table: "
                    "write a space (U+0020) instead; --fix does [look-alike]",
                    "list.xlsx: 1 contract, 0 data lines, 0 errors, 2 warnings",
                    "list.docx:paragraph 2:1: warning: the list has names and no data lines: "
                    "each line is a contract of its own with no data; a data line begins with a "
                    "digit [no-data-lines]",
                    "list.docx:paragraph 2:4: warning: – U+2013 en dash is not in the table: "
                    "write - (U+002D) instead; --fix does [look-alike]",
                    "list.docx: 1 contract, 0 data lines, 0 errors, 2 warnings"}));
    // In JSON the place stands beside the line and the column of the list's text.
    const test::ProcessResult json =
        run(encoderUnderTest().check, {"--format", "json", "list.xlsx"});
    EXPECT_NE(
        json.out.find("{\"file\":\"list.xlsx\",\"line\":12,\"column\":4,\"place\":"
                      "\"\\u05D2\\u05D9\\u05DC\\u05D9\\u05D5\\u05DF!B12\",\"severity\":"
                      "\"warning\",\"rule\":\"look-alike\",\"form\":\"look-alike\","
                      "\"parameters\":{\"character\":\"U+00A0\"},\"message\":\"U+00A0 no-break "
                      "space is not in the table: write a space (U+0020) instead; --fix "
                      "does\",\"fixable\":true}" +
                      encoderUnderTest().newline),
        std::string::npos)
        << json.out;
    // In Hebrew a paragraph is named in Hebrew; a cell, as Excel names it.
    const test::ProcessResult hebrew =
        run(encoderUnderTest().check, {"--lang", "he", "list.xlsx", "list.docx"});
    // The colon right after B12 shows that a cell is named without a position inside it, while the
    // paragraph below keeps its character number.
    EXPECT_NE(hebrew.out.find("list.xlsx:גיליון!B12: "), std::string::npos) << hebrew.out;
    EXPECT_NE(hebrew.out.find("list.docx:פסקה 2:4: "), std::string::npos) << hebrew.out;
    EXPECT_EQ(hebrew.out.find("paragraph"), std::string::npos) << hebrew.out;
    // A workbook's text is in no encoding of its own.
    EXPECT_NE(json.out.find("\"warnings\":2,\"encoding\":null,\"summary\":"), std::string::npos)
        << json.out;
}

// Each file that cannot be read as a list: one sentence, status 1, and nothing written.
TEST_F(OfficeEndToEnd, RefusesWhatItCannotReadWithOneSentence) {
    // A compound file cut down to two parts of 512 bytes: a header, 8 bytes of signature and 504
    // zeros, and one sector for the directory. Its entries are 128 bytes each, so 512 + 128 is
    // where the second one begins.
    std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504 + 512, '\0');
    const std::string stream = "Workbook";
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // Names are UTF-16 little-endian: each letter takes the even byte, and the odd one stays
        // zero.
        compound[512 + 128 + 2 * i] = stream[i];
    }
    // The length of the name in bytes, its closing zero included: 8 letters give (8 + 1) * 2 = 18.
    compound[512 + 128 + 64] = static_cast<char>((stream.size() + 1) * 2);
    // Type 2 marks the entry as a stream.
    compound[512 + 128 + 66] = 2;
    // A copy that differs only in this entry's name and length. The 16 letters of the new name
    // cover all 8 of the old one, and the type stays as it was.
    std::string encrypted = compound;
    const std::string package = "EncryptedPackage";
    for (std::size_t i = 0; i < package.size(); ++i) {
        encrypted[512 + 128 + 2 * i] = package[i];
    }
    encrypted[512 + 128 + 64] = static_cast<char>((package.size() + 1) * 2);
    // The cut.xlsx case drops this workbook's last 30 bytes. A zip's end record without a comment
    // takes 22, so the cut removes all of it and the file has no central directory to be found by.
    const std::string workbook = test::zipOf(test::workbookEntries("<worksheet/>"));
    // 16 << 20 is 16777216 spaces, and the 12 characters of the empty worksheet make the 16777228
    // bytes the sentence names. A run of equal bytes deflates to very little, so the file itself
    // stays small.
    const std::string bomb =
        test::zipOf(test::workbookEntries(std::string(16 << 20, ' ') + "<worksheet/>"));
    ZipArchive zip;
    ASSERT_TRUE(zip.open({reinterpret_cast<const unsigned char*>(bomb.data()), bomb.size()}));
    // The compressed size depends on the deflate code that wrote the entry, so it is read from the
    // archive instead of being written out in the expected sentence.
    const std::string deflated = std::to_string(zip.find("xl/worksheets/s.xml")->compressedSize);
    const struct {
        std::string file;
        std::string bytes;
        std::string sentence;
    } cases[] = {
        {"old.xls", compound,
         "an Excel 97-2003 workbook (.xls), a format contract-check does not read: open it in "
         "Excel and save it as an Excel workbook (.xlsx), or as Unicode text [old-office-file]"},
        {"secret.xlsx", encrypted,
         "a password-protected file (an encrypted package), which contract-check cannot read: "
         "open it with its password and save it again without one [encrypted-office-file]"},
        {"cut.xlsx", workbook.substr(0, workbook.size() - 30),
         "a damaged Office file (no central directory at its end: cut short or damaged): open it "
         "in the program that made it and save it again [damaged-office-file]"},
        {"bomb.xlsx", bomb,
         "an Office file that would inflate to more than contract-check reads "
         "(xl/worksheets/s.xml inflates to 16777228 bytes from " +
             deflated +
             "), as a zip bomb does: it is not read; a real list is far smaller "
             "[office-file-too-large]"},
        {"notes.zip", test::zipOf({{"notes.txt", "כהן"}}),
         "a zip archive, but no Excel workbook, Calc spreadsheet, Word or Writer document (no "
         "office document in the package): save the list from its program as one of these, or "
         "as Unicode text [not-a-list-file]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::writeFile(dir / c.file, c.bytes);
        const test::ProcessResult fixed =
            run(encoderUnderTest().check, {c.file, "--fix", "out.txt"});
        EXPECT_EQ(fixed.exitStatus, 1);
        EXPECT_EQ(fixed.out, text({c.file + ":1:1: error: " + c.sentence,
                                   c.file + ": 0 contracts, 0 data lines, 1 error, 0 warnings",
                                   c.file + ": nothing written to out.txt: it cannot be read as a "
                                            "list"}));
        // Only the input is left: no out.txt, not even an empty or partly written one.
        EXPECT_EQ(test::listDirectory(dir.path()), c.file);
        std::filesystem::remove(dir / c.file);
    }
}

TEST_F(OfficeEndToEnd, ASheetOfMoreContractsThanFitIsTheUsualError) {
    std::string rows;
    // Each row is a contract with data, a name in column A and a digit in column B, so the list
    // draws no warning about missing data lines. Row 65536 is the first past the limit of 65535,
    // and the finding names its cell.
    for (int row = 1; row <= 65536; ++row) {
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                "\" t=\"inlineStr\"><is><t>א</t></is></c><c r=\"B" + std::to_string(row) +
                "\"><v>1</v></c></row>";
    }
    test::writeFile(dir / "big.xlsx",
                    test::zipOf(test::workbookEntries("<worksheet><sheetData>" + rows +
                                                      "</sheetData></worksheet>")));
    // With --quiet no summary line follows, so the finding is the whole output.
    const test::ProcessResult checked = run(encoderUnderTest().check, {"--quiet", "big.xlsx"});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(checked.out, text({"big.xlsx:גיליון!A65536: error: contract 65536 is one too many: "
                                 "contract-encoder stops with \"Too many contracts: 65536, at most "
                                 "65535 fit\" [too-many-contracts]"}));
}

// A finding whose repair puts in a line break where that makes the list too large: a
// workbook, read once as it is checked, is read again for the size of its repair.
TEST_F(OfficeEndToEnd, ALineBreakThatWouldNotFitIsLeftInAWorkbookToo) {
    std::string rows;
    // The list is exactly full: 65535 contracts fit, and the report counts no error. Only row 7
    // holds a line separator. Turned into a line break, it would make the letter after it a name
    // of its own, contract 65536, so the finding says that --fix leaves it.
    for (int row = 1; row <= 65535; ++row) {
        const std::string number = std::to_string(row);
        rows += "<row r=\"" + number + "\"><c r=\"A" + number + "\" t=\"inlineStr\"><is><t>" +
                (row == 7 ? "א\u2028ב" : "א") + "</t></is></c><c r=\"B" + number +
                "\"><v>1</v></c></row>";
    }
    test::writeFile(dir / "full.xlsx",
                    test::zipOf(test::workbookEntries("<worksheet><sheetData>" + rows +
                                                      "</sheetData></worksheet>")));
    const test::ProcessResult checked = run(encoderUnderTest().check, {"full.xlsx"});
    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(checked.out,
              text({"full.xlsx:גיליון!A7: warning: U+2028 line separator is not in the table: "
                    "editors may show a line break here, contract-encoder does not; --fix leaves "
                    "it: with the line breaks it would put in, the list would have 65536 "
                    "contracts, and at most 65535 fit [line-separator]",
                    "full.xlsx: 65535 contracts, 65535 data lines, 0 errors, 1 warning"}));
    EXPECT_EQ(test::listDirectory(dir.path()), "full.xlsx");
}

// Dropped on the .exe, a workbook is offered as the text contract-encoder reads, written beside
// it as NAME.fixed.txt on Enter; elsewhere no window of its own offers anything.
TEST_F(OfficeEndToEnd, DroppedOnTheExeAWorkbookIsWrittenBesideItAsText) {
    const auto& fixtures = test::officeFixtures();
    ASSERT_FALSE(fixtures.folder.empty()) << fixtures.failure;
    const auto& tools = encoderUnderTest();
    test::writeFile(dir / "list.xlsx", *test::readFile(fixtures.folder / "list.xlsx"));
    const std::string offer = "Press Enter to write it, any other key not to: ";
    // The workbook's path is the only argument, as when a file is dropped on a program, and the
    // carriage return is the Enter key that accepts the offer.
    std::string shown = test::runOnTerminal(
        tools.command({tools.native(dir / "list.xlsx")}, tools.check), "\r", true, offer);
    // The console breaks long lines at its width.
    std::erase(shown, '\r');
    // With the line breaks gone, a sentence the console has wrapped can be found whole. The break
    // between the message and the offer goes too, which is why the text expected below joins them
    // without a space.
    std::erase(shown, '\n');
    if (!tools.windows) {
        EXPECT_EQ(shown.find(offer), std::string::npos) << shown;
        EXPECT_EQ(test::listDirectory(dir.path()), "list.xlsx");
        return;
    }
    EXPECT_NE(shown.find("--fix can write the list as the text contract-encoder reads beside it, "
                         "as list.fixed.txt." +
                         offer),
              std::string::npos)
        << shown;
    // Looked at before the encoder runs, as that adds contracts.bin to the folder.
    EXPECT_EQ(test::listDirectory(dir.path()), "list.fixed.txt list.xlsx");
    // The file written on Enter has to be a list the encoder takes as it is, and the dump must
    // give back the same six lines as the chain through --fix.
    EXPECT_EQ(run(tools.encoder, {"list.fixed.txt"}).exitStatus, 0);
    EXPECT_EQ(run(tools.dump, {"contracts.bin"}).out,
              text({"כהן משה", "4821-0051234", "1,200.50", "1200-0000750", "לוי שרה",
                    "8104-0009981 ש\"ח"}));
}

}  // namespace
}  // namespace ce
