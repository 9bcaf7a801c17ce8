#include <gtest/gtest.h>

#include <vector>

#include "app/contract_encoder.h"

namespace ce {
namespace {

struct SplitCase {
    const char* name;
    CodeString codes;
    LineSequence lines;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, CutsAtLineFeedsAndDropsCarriageReturns) {
    LineSequence lines;
    EXPECT_EQ(ContractEncoder::splitLines(GetParam().codes, lines), 0);
    EXPECT_EQ(lines, GetParam().lines);
}

// 3 is line feed, 2 carriage return.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    testing::Values(SplitCase{"Empty", {}, {{}}}, SplitCase{"OneLine", {30, 31}, {{30, 31}}},
                    SplitCase{"CrLf", {30, 2, 3, 10, 11}, {{30}, {10, 11}}},
                    SplitCase{"LfAlone", {30, 3, 10}, {{30}, {10}}},
                    SplitCase{"EndsWithLineBreak", {30, 2, 3}, {{30}, {}}},
                    SplitCase{"TwoBreaksInARow", {30, 3, 3, 31}, {{30}, {}, {31}}},
                    SplitCase{"CarriageReturnsAloneEndNoLine", {30, 2, 31, 2, 32}, {{30, 31, 32}}},
                    SplitCase{
                        "CarriageReturnsOnlyBetweenBreaks", {30, 3, 2, 2, 3, 31}, {{30}, {}, {31}}},
                    SplitCase{"UnmappedStaysInItsLine", {255, 3, 10, 255}, {{255}, {10, 255}}},
                    SplitCase{"OnlyLineFeeds", {3, 3}, {{}, {}, {}}}),
    [](const auto& info) { return info.param.name; });

TEST(SplitLines, LeavesRoomForTheSeparatorInEveryLine) {
    LineSequence lines;
    ContractEncoder::splitLines({30, 31, 2, 3, 10}, lines);
    for (const CodeString& line : lines) {
        EXPECT_GT(line.capacity(), line.size());
    }
}

}  // namespace
}  // namespace ce
