#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/contract_encoder.h"
#include "contracts/split_lines.h"
#include "decoding/char_table.h"
#include "support/break_finders.h"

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

// The cut by its definition: at every line feed, every carriage return dropped.
std::vector<CodeList> plainCut(const CodeList& text) {
    std::vector<CodeList> lines(1);
    for (const Code code : text) {
        if (code == lineFeedCode) {
            lines.emplace_back();
        } else if (code != carriageReturnCode) {
            lines.back().push_back(code);
        }
    }
    return lines;
}

// Splits text with find, its shape known beforehand or not, and returns the lines' codes.
std::vector<CodeList> splitWith(BreakFinder find, const CodeList& text, bool shapeKnown) {
    CodeString codes(text.begin(), text.end());
    if (shapeKnown) {
        ShapeCounter counter;
        counter.add(codes.data(), codes.size());
        codes.shape = counter.shape();
    }
    LineSequence lines;
    splitLinesWith(find, codes, lines);
    std::vector<CodeList> got;
    for (const Line line : lines) {
        const auto view = codesOf(codes, line);
        got.emplace_back(view.begin(), view.end());
    }
    return got;
}

// Line feeds, CRLF pairs and stray carriage returns at every place within and across the
// blocks of 64 codes that splitting reads at a time, against the plain cut.
TEST(SplitLinesAtEveryPlace, AgreesWithThePlainCutWithEveryFinder) {
    for (const auto& [name, find] : test::everyBreakFinder()) {
        for (std::size_t length = 0; length <= 70; ++length) {
            for (const CodeList& end : {CodeList{3}, CodeList{2, 3}, CodeList{2, 30, 3}}) {
                SCOPED_TRACE(testing::Message() << name << ", lines of " << length << ", "
                                                << end.size() << "-code ends");
                CodeList text;
                for (std::size_t line = 0; line < 5; ++line) {
                    for (std::size_t i = 0; i < length + line; ++i) {
                        text.push_back(static_cast<Code>(30 + i % 20));
                    }
                    text.insert(text.end(), end.begin(), end.end());
                }
                for (const bool shapeKnown : {false, true}) {
                    EXPECT_EQ(splitWith(find, text, shapeKnown), plainCut(text));
                }
            }
        }
    }
}

TEST(SplitLinesAtRandom, AgreesWithThePlainCutWithEveryFinder) {
    std::mt19937 random(1912);
    const CodeList pool = {lineFeedCode, carriageReturnCode, 30, 10, 255, 72};
    for (const auto& [name, find] : test::everyBreakFinder()) {
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(testing::Message() << name << ", round " << round);
            // Some texts span several batches of blocks.
            CodeList text(round % 50 == 0 ? 40000 + random() % 100 : random() % 400);
            for (Code& code : text) {
                // Few stray carriage returns in most texts, many in some.
                code = pool[random() % (round % 3 ? pool.size() : 2)];
            }
            for (const bool shapeKnown : {false, true}) {
                EXPECT_EQ(splitWith(find, text, shapeKnown), plainCut(text));
            }
        }
    }
}

}  // namespace
}  // namespace ce
