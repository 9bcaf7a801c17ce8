// The real contract-check on the paths of its promises that the other tests do not take:
// the note that counts unlisted findings, a list in UTF-8 with a mark, a list named like an
// option after --, and a report that cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/process.h"
#include "support/ucs2.h"

namespace ce {
namespace {

using test::encoderUnderTest;

// Starts the real contract-check as a process in a scratch directory and compares its exit status,
// standard output and standard error with what is expected. The tests write their lists into dir,
// then run the tool through check, except the last one, which goes through a shell to send the
// output to a full device. Expected reports are built by text from separate lines. The statuses
// met here are 0 for a clean list, 1 for findings and 2 for a run that could not do its work.
class CheckPaths : public testing::Test {
  protected:
    // Runs in dir, so the tests pass bare file names and the reports show them without a
    // directory.
    test::ProcessResult check(const std::vector<std::string>& args) const {
        return encoderUnderTest().runTool(encoderUnderTest().check, args, dir.path());
    }

    static std::string text(const std::vector<std::string>& lines) {
        return encoderUnderTest().text(lines);
    }

    // Googletest builds the fixture anew for each test, so a listing of this directory holds only
    // what that test and its runs wrote.
    test::ScratchDirectory dir;
};

TEST_F(CheckPaths, FindingsPastTheFirstHundredOfAKindAreCountedInANote) {
    std::u16string list;
    for (int i = 0; i < 103; ++i) {
        list += u"א\r\n1\u20132\r\n";
    }
    test::writeFile(dir / "l.txt", test::ucs2File(list));
    const test::ProcessResult run = check({"l.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    std::vector<std::string> expected;
    for (int line = 2; line <= 200; line += 2) {
        expected.push_back("l.txt:" + std::to_string(line) +
                           ":2: warning: \u2013"
                           " U+2013 en dash is not in the table: write - (U+002D) instead; "
                           "--fix does [look-alike]");
    }
    expected.push_back(
        "l.txt: note: 3 more findings of this kind not listed: \u2013 U+2013 en dash");
    expected.push_back("l.txt: 103 contracts, 103 data lines, 0 errors, 103 warnings");
    EXPECT_EQ(run.out, text(expected));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

TEST_F(CheckPaths, Utf8WithAMarkIsNamedAndQuotesTheEncoder) {
    // The \xBF escape ends where the Hebrew begins. Text starting with a digit or a letter from a
    // to f would be taken into the escape, and the literal would have to be split there.
    test::writeFile(dir / "l.txt", "\xEF\xBB\xBFכהן משה\r\n4821-0051234\r\n");
    const test::ProcessResult run = check({"l.txt"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, text({"l.txt:1:1: error: the list is UTF-8 with the mark EF BB BF, not "
                             "UCS-2 big-endian with the mark FE FF: contract-encoder stops with "
                             "\"l.txt is not it UC2-BE-BOM format\"; --fix converts it, or in "
                             "Notepad: Save As, encoding \"UTF-16 BE\" [not-ucs2]",
                             "l.txt: 1 contract, 1 data line, 1 error, 0 warnings"}));
    EXPECT_EQ(run.err, "");
}

TEST_F(CheckPaths, DoubleDashEndsTheOptions) {
    test::writeFile(dir / "-l.txt", test::ucs2File(u"כהן\r\n4821\r\n"));
    const test::ProcessResult run = check({"--", "-l.txt"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, text({"-l.txt: 1 contract, 1 data line, 0 errors, 0 warnings"}));
    EXPECT_EQ(run.err, "");

    // The same name without the -- ends with status 2 and no report at all.
    const test::ProcessResult withoutIt = check({"-l.txt"});
    EXPECT_EQ(withoutIt.exitStatus, 2);
    EXPECT_EQ(withoutIt.out, "");
    EXPECT_EQ(test::listDirectory(dir.path()), "-l.txt");
}

// A report that is lost is trouble, whatever it says.
TEST_F(CheckPaths, AReportThatCannotBeWrittenIsTrouble) {
    if (encoderUnderTest().windows) {
        GTEST_SKIP() << "/dev/full is a Linux device";
    }
    test::writeFile(dir / "clean.txt", test::ucs2File(u"כהן\r\n"));
    test::writeFile(dir / "spoiled.txt", test::ucs2File(u"כהן\u2013\r\n"));
    const struct {
        // Pasted unquoted into the shell command below, so each must stay a plain word.
        std::string args;
        std::string what;
    } cases[] = {{"--help", "standard output"},
                 {"--version", "standard output"},
                 {"clean.txt", "the report"},
                 {"spoiled.txt", "the report"}};
    for (const auto& [args, what] : cases) {
        SCOPED_TRACE(args);
        // After the script, sh takes the next argument as $0, here the tool, and the one after it
        // as $1, the directory. Writes to /dev/full fail with the no-space error expected below.
        const test::ProcessResult run =
            test::runProcess({"sh", "-c", "cd \"$1\" && \"$0\" " + args + " >/dev/full",
                              CE_CHECK_PATH, dir.path().string()});
        // 2 also for the spoiled list, whose en dash alone would give 1: the failed write outranks
        // the findings.
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, "contract-check: cannot write " + what + ": No space left on device\n");
    }
}

}  // namespace
}  // namespace ce
