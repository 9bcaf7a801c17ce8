// The finding for a list whose contracts file would not fit the 32-bit size field: over
// four billion characters, fed to the checker piece by piece as a list that size is read.
#include <gtest/gtest.h>

#include <string>

#include "check/check_list.h"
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

}  // namespace
}  // namespace ce
