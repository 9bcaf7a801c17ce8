#include <gtest/gtest.h>

#include <vector>

#include "app/contract_encoder.h"

namespace ce {
namespace {

using CodeList = std::vector<Code>;

struct SplitCase {
    const char* name;
    CodeList codes;
    std::vector<CodeList> lines;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, CutsAtLineFeedsAndDropsCarriageReturns) {
    CodeString codes(GetParam().codes.begin(), GetParam().codes.end());
    LineSequence lines;
    ContractEncoder::splitLines(codes, lines);
    // One spare code after the text, for the last line's separator.
    EXPECT_EQ(codes.size(), GetParam().codes.size() + 1);
    std::vector<CodeList> got;
    for (const Line line : lines) {
        const auto view = codesOf(codes, line);
        got.emplace_back(view.begin(), view.end());
        // Every line is followed by a byte of its own, for the separator.
        EXPECT_LT(line.offset + line.length, codes.size());
    }
    EXPECT_EQ(got, GetParam().lines);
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
                    SplitCase{"CarriageReturnsInsideLinesOfAText",
                              {2, 30, 2, 31, 3, 10, 2, 2, 11, 2, 3, 2},
                              {{30, 31}, {10, 11}, {}}},
                    SplitCase{"UnmappedStaysInItsLine", {255, 3, 10, 255}, {{255}, {10, 255}}},
                    SplitCase{"OnlyLineFeeds", {3, 3}, {{}, {}, {}}},
                    SplitCase{"EndsInACarriageReturnAlone", {30, 2, 3, 31, 2}, {{30}, {31}}}),
    [](const auto& info) { return info.param.name; });

// Line feeds and CRLF pairs at every place within and across the blocks of eight codes
// that splitting reads at a time, against a plain cut at each line feed.
TEST(SplitLinesAtEveryPlace, AgreesWithAPlainCut) {
    for (std::size_t length = 0; length <= 20; ++length) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lines of " << length << (crlf ? " CRLF" : " LF"));
            CodeList text;
            std::vector<CodeList> expected;
            for (std::size_t line = 0; line < 5; ++line) {
                expected.emplace_back();
                for (std::size_t i = 0; i < length + line; ++i) {
                    text.push_back(static_cast<Code>(30 + i % 20));
                    expected.back().push_back(text.back());
                }
                if (crlf) {
                    text.push_back(2);
                }
                text.push_back(3);
            }
            expected.emplace_back();
            CodeString codes(text.begin(), text.end());
            LineSequence lines;
            ContractEncoder::splitLines(codes, lines);
            std::vector<CodeList> got;
            for (const Line line : lines) {
                const auto view = codesOf(codes, line);
                got.emplace_back(view.begin(), view.end());
            }
            EXPECT_EQ(got, expected);
        }
    }
}

}  // namespace
}  // namespace ce
