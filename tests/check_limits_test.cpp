// The findings for lists past what a contracts list can be: a contracts file that would not
// fit the 32-bit size field (over four billion characters, fed to the checker piece by piece
// as a list that size is read), and a line longer than the checks hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "check/check_list.h"
#include "reading/list_text.h"
#include "repair/repair_list.h"
#include "support/sanitized.h"

namespace ce {
namespace {

TEST(CheckLimits, AContractsFileOverTheSizeFieldIsAnErrorWhereItGrowsPast) {
    if (test::sanitized) {
        GTEST_SKIP() << "four billion characters take minutes under the sanitizers";
    }
    ListChecker checker(Encoding::ucs2BigEndian, "l.txt");
    checker.add(U"א\n");  // 8 header bytes, then 1 code, its separator and the contract's end
    // Each data line takes its 2^20 - 1 codes and a separator: the 4096th takes the file to
    // 11 + 2^32 bytes.
    std::u32string dataLine((std::size_t{1} << 20) - 1, U'1');
    dataLine += U'\n';
    for (int i = 0; i < 4096; ++i) {
        checker.add(dataLine);
    }
    const Report report = checker.finish(false);
    EXPECT_EQ(report.errors, 1u);
    EXPECT_EQ(report.dataLines, 4096u);
    ASSERT_EQ(report.findings.size(), 1u);
    const Finding& finding = report.findings.front();
    EXPECT_EQ(finding.line, 4097u);
    EXPECT_EQ(finding.column, 1u);
    EXPECT_EQ(finding.severity, Severity::error);
    EXPECT_EQ(finding.message,
              "here the contracts file grows past 4294967295 bytes: contract-encoder stops with "
              "\"Contracts file too large: 4294967307 bytes, at most 4294967295 fit\"");
}

// text in pieces of size characters, as a file is read block by block.
std::vector<std::u32string_view> piecesOf(std::u32string_view text, std::size_t size) {
    std::vector<std::u32string_view> pieces;
    for (std::size_t at = 0; at < text.size(); at += size) {
        pieces.push_back(text.substr(at, size));
    }
    return pieces;
}

TEST(CheckLimits, ALineLongerThanTheChecksHoldIsAnErrorAndFixWritesNothingOfItOn) {
    const struct {
        std::size_t length;  // of the second line
        std::vector<std::string> findings;
        std::optional<std::uint64_t> tooLongLine;
    } cases[] = {
        {maxLineLength, {}, std::nullopt},
        {maxLineLength + 1,
         {"2:1048577 line-too-long the line has 1048577 characters, more than 1048576: no "
          "contracts list has a line that long; only its first 1048576 are checked, and --fix "
          "writes no list with it; check that it is the right file"},
         2},
    };
    for (const auto& c : cases) {
        // Before a data line with an invisible mark, which --fix would remove.
        const std::u32string longLine(c.length, U'א');
        const std::u32string text = U"כהן\r\n" + longLine + U"\r\n1\u200F";
        // Whole, in blocks as a file is read, and in blocks cut between its CR and its LF.
        for (const std::size_t block : {text.size(), std::size_t{1} << 16, c.length + 6}) {
            SCOPED_TRACE(std::to_string(c.length) + " in blocks of " + std::to_string(block));
            ListChecker checker(Encoding::ucs2BigEndian, "l.txt");
            ListRepairer repairer;
            std::u32string repaired;
            for (const std::u32string_view piece : piecesOf(text, block)) {
                checker.add(piece);
                repairer.add(piece, repaired);
            }
            const Report report = checker.finish(false);
            std::vector<std::string> findings;
            for (const Finding& f : report.findings) {
                if (f.rule != "invisible-character") {
                    findings.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) +
                                       " " + std::string(f.rule) + " " + f.message);
                }
            }
            EXPECT_EQ(findings, c.findings);
            EXPECT_EQ(report.errors, c.findings.size());
            // The third line, after it, is checked all the same.
            EXPECT_EQ(std::count_if(report.findings.begin(), report.findings.end(),
                                    [](const Finding& f) { return f.line == 3; }),
                      1);
            EXPECT_EQ(report.contracts, 2u);
            EXPECT_EQ(report.dataLines, 1u);

            const RepairSummary summary = repairer.finish(repaired);
            EXPECT_EQ(summary.tooLongLine, c.tooLongLine);
            if (!c.tooLongLine) {
                EXPECT_EQ(repaired, U"כהן\r\n" + longLine + U"\r\n1");
            }
        }
    }
}

}  // namespace
}  // namespace ce
