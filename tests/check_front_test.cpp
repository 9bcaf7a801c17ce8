// contract-check in a console window of its own, as a drop of a list on it opens: after the
// report, one key writes the repaired list beside the original.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check/contract_check.h"
#include "support/files.h"
#include "support/hebrew_ansi_file.h"
#include "support/ucs2.h"
#include "support/zip_writer.h"

namespace ce {
namespace {

// Runs runCheck in process with a single list path and a key reader that answers from the test,
// then compares the report, the offer printed after it and the files left on disk. Each test
// writes a list into a scratch directory, calls dropped with a key and reads back the DropRun. The
// offer is printed before the key is read, and Enter makes the run write what --fix would write.
// The exit status goes on telling of the list dropped, not of the repaired one.
struct DropRun {
    int status;
    std::string out;
    std::string err;
    // 1 when an offer was made and answered, 0 when none was made; a run that asked twice would
    // show 2.
    int keysRead;
};

// Gives runCheck two arguments, the program name and the list, with no --fix, so that a repaired
// list can come only from the answer to the offer. The key reader returns the same key however
// often it is called and counts its calls in run, which it holds by reference.
DropRun dropped(const std::string& list, int key) {
    DropRun run{0, "", "", 0};
    const char* const argv[] = {"contract-check", list.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    run.status = runCheck(2, argv, out, err, [&] {
        ++run.keysRead;
        return key;
    });
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(DroppedList, OffersToWriteTheRepairedListBesideIt) {
    test::ScratchDirectory dir;
    const std::string list = (dir / "l.txt").string();
    const std::string fixed = (dir / "l.fixed.txt").string();
    const std::string spoiled = test::ucs2File(u"כהן\u2013משה\n1\n");
    struct Case {
        const char* name;
        int key;
        // The whole directory listing after the run, names parted by a space, so that a stray file
        // fails the test too.
        std::string leftOver;
        std::string transcript;
    };
    // Ends with the offer and its prompt: for a key other than Enter this is all the output, and
    // for Enter the lines about the repair follow it.
    const std::string report =
        list +
        ":1:4: warning: – U+2013 en dash is not in the table: write - (U+002D) instead; --fix "
        "does [look-alike]\n" +
        list + ": 1 contract, 1 data line, 0 errors, 1 warning\n" +
        "--fix can write the list repaired beside it, as l.fixed.txt.\n"
        "Press Enter to write it, any other key not to: \n";
    const std::vector<Case> cases = {
        {"Enter", '\r', "l.fixed.txt l.txt",
         report + list + ": 1 x U+2013 en dash replaced by - (U+002D)\n" + fixed +
             ": 1 contract, 1 data line, 0 errors, 0 warnings\n"},
        {"another key", 'n', "l.txt", report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a file left by an earlier case would change the offer to the one that
        // speaks of replacing. On the first round there is nothing to remove, which is no error.
        std::filesystem::remove(fixed);
        test::writeFile(list, spoiled);
        const DropRun run = dropped(list, c.key);
        EXPECT_EQ(run.status, 1);  // the findings of the list dropped
        EXPECT_EQ(run.out, c.transcript);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.keysRead, 1);
        EXPECT_EQ(test::listDirectory(dir.path()), c.leftOver);
        // The list dropped keeps its bytes whichever key is pressed.
        EXPECT_EQ(test::readFile(list), spoiled);
    }
    // Holds because the case that declines is the last one in the table; with Enter last, the file
    // would still be there.
    EXPECT_EQ(test::readFile(fixed), std::nullopt);
    dropped(list, '\r');
    // Only the dash differs from the list dropped: the bare LF line ends stay as they were.
    EXPECT_EQ(test::readFile(fixed), test::ucs2File(u"כהן-משה\n1\n"));
}

// An earlier NAME.fixed.txt: the offer says that it goes; Enter replaces it, another key
// keeps it.
TEST(DroppedList, OfferSaysWhenItReplacesAnEarlierRepair) {
    test::ScratchDirectory dir;
    const std::string list = (dir / "l.txt").string();
    const std::string fixed = (dir / "l.fixed.txt").string();
    test::writeFile(list, test::ucs2File(u"כהן\u2013משה\n1\n"));
    const std::string offer =
        "--fix can write the list repaired beside it, as l.fixed.txt, replacing the l.fixed.txt "
        "already there.\nPress Enter to write it, any other key not to: \n";
    const struct {
        const char* name;
        int key;
        std::string left;
    } cases[] = {
        {"another key", 'n', "earlier"},
        {"Enter", '\r', test::ucs2File(u"כהן-משה\n1\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that the Enter case too has an earlier file to replace.
        test::writeFile(fixed, "earlier");
        const DropRun run = dropped(list, c.key);
        EXPECT_NE(run.out.find(list + ": 1 contract, 1 data line, 0 errors, 1 warning\n" + offer),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(test::readFile(fixed), c.left);
        // The same two names are there after either key, so it is the contents checked above that
        // tell a kept file from a replaced one.
        EXPECT_EQ(test::listDirectory(dir.path()), "l.fixed.txt l.txt");
    }
}

// A sheet saved by Excel as CSV: the offer writes what --fix --columns writes, a name line
// and a data line for each row, the header row left out.
TEST(DroppedList, SplitsASheetsColumnsAsFixColumnsDoes) {
    test::ScratchDirectory dir;
    const std::string list = (dir / "sheet.csv").string();
    const std::string fixed = (dir / "sheet.fixed.txt").string();
    const std::string columns = (dir / "columns.txt").string();
    // A header row and two rows of name and number, which become two contracts with one data line
    // each.
    const std::string sheet = test::windows1255(
        std::u16string_view(u"שם,מספר\r\nכהן משה,4821-0051234\r\nלוי שרה,8104-0009981\r\n"));
    test::writeFile(list, sheet);
    const DropRun run = dropped(list, '\r');
    // Still 1 although the repaired list has no errors or warnings, since the status is that of
    // the sheet as dropped.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.keysRead, 1);
    EXPECT_NE(run.out.find("--fix --columns can write the list repaired beside it, as "
                           "sheet.fixed.txt.\nPress Enter"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(fixed + ": 2 contracts, 2 data lines, 0 errors, 0 warnings\n"),
              std::string::npos)
        << run.out;
    // The same sheet again through the options, into a file of another name, so that the two
    // results can be compared byte for byte. No key reader is passed here, and the status is 0.
    const char* const argv[] = {"contract-check", list.c_str(), "--fix", columns.c_str(),
                                "--columns"};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCheck(5, argv, out, err, {}), 0) << out.str() << err.str();
    EXPECT_EQ(test::readFile(fixed), test::readFile(columns));
    EXPECT_EQ(test::readFile(list), sheet);
}

// A workbook, which contract-encoder cannot read however clean it is: the offer writes the list
// --fix writes of it, NAME.fixed.txt beside it.
TEST(DroppedList, OffersAWorkbookAsTheTextTheEncoderReads) {
    test::ScratchDirectory dir;
    const std::string list = (dir / "list.xlsx").string();
    // One row with two cells, the name in A1 and the number in B1, both as inline strings, so the
    // sheet needs no table of shared strings.
    const std::string sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>כהן משה</t></is>"
        "</c><c r=\"B1\" t=\"inlineStr\"><is><t>4821-0051234</t></is></c></row></sheetData>"
        "</worksheet>";
    test::writeFile(list, test::zipOf(test::workbookEntries(sheet)));
    const DropRun run = dropped(list, '\r');
    // 0 and yet an offer: a workbook is offered as text even when its report has no errors or
    // warnings, unlike the clean text list in the last test.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, list +
                           ": 1 contract, 1 data line, 0 errors, 0 warnings\n"
                           "--fix can write the list as the text contract-encoder reads beside "
                           "it, as list.fixed.txt.\n"
                           "Press Enter to write it, any other key not to: \n" +
                           list +
                           ": written from the sheet גיליון of an Excel workbook to UCS-2 "
                           "big-endian with the mark FE FF\n" +
                           (dir / "list.fixed.txt").string() +
                           ": 1 contract, 1 data line, 0 errors, 0 warnings\n");
    EXPECT_EQ(run.keysRead, 1);
    EXPECT_EQ(test::listDirectory(dir.path()), "list.fixed.txt list.xlsx");
    // The row's two cells come out as two lines, each ended by CR LF.
    EXPECT_EQ(test::readFile(dir / "list.fixed.txt"),
              test::ucs2File(u"כהן משה\r\n4821-0051234\r\n"));
}

TEST(DroppedList, OffersNothingWhenNothingIsToRepair) {
    test::ScratchDirectory dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Three ways to get no offer: nothing is wrong, what is wrong is not something --fix changes,
    // or the bytes cannot be read as text at all.
    const std::vector<Case> cases = {
        {"a clean list", test::ucs2File(u"כהן\n12\n")},
        {"a character --fix leaves", test::ucs2File(u"כהן\u20AC\n1\n")},
        {"no known encoding", "\xFE\x80\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / "l.txt", c.bytes);
        const DropRun run = dropped((dir / "l.txt").string(), '\r');
        // The key on hand is Enter, so an offer made by mistake would show three times over: in
        // this count, in the output and as a second file in the directory.
        EXPECT_EQ(run.keysRead, 0);
        EXPECT_EQ(run.out.find("Press Enter"), std::string::npos) << run.out;
        EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
    }
}

}  // namespace
}  // namespace ce
