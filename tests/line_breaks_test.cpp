/*
 * Checks the search for line feeds and carriage returns at two levels, for each finder
 * test::everyBreakFinder() gives. Masks of whole 64-code blocks are compared with
 * breakMasksScalar's, and the shape ShapeCounter gathers from them is compared with plainShape,
 * which looks at one code at a time. The random texts come from fixed seeds, so a failure comes
 * back on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "decoding/char_table.h"
#include "decoding/line_breaks.h"
#include "support/break_finders.h"

namespace ce {
namespace {

// The finders a test checks: the plain one first, then every vector one this processor has.
TEST(BreakFinders, AgreeWithThePlainCompareOnEveryCodeAtEveryPlaceAndAlignment) {
    std::mt19937 random(19);
    // Three blocks in one call, shifted to every alignment.
    constexpr std::size_t blocks = 3;
    // The 63 extra codes leave room for the largest shift: at shift 63 the three blocks end
    // exactly at the 255th and last code.
    std::vector<Code> bytes(64 * blocks + 63);
    for (const auto& [name, find] : test::everyBreakFinder()) {
        for (std::size_t shift = 0; shift < 64; ++shift) {
            for (unsigned code = 0; code < 256; ++code) {
                SCOPED_TRACE(testing::Message()
                             << name << ", shifted by " << shift << ", code " << code);
                // Around the code, line breaks and others at random.
                for (Code& byte : bytes) {
                    const unsigned pick = random() % 4;
                    byte = pick == 0 ? lineFeedCode : pick == 1 ? carriageReturnCode : Code{30};
                }
                const std::size_t at = random() % (64 * blocks);
                // Written after the random fill, so the code under test always stands at this
                // place.
                bytes[shift + at] = static_cast<Code>(code);
                BreakMasks expected[blocks];
                BreakMasks actual[blocks];
                breakMasksScalar(bytes.data() + shift, blocks, expected);
                find(bytes.data() + shift, blocks, actual);
                for (std::size_t block = 0; block < blocks; ++block) {
                    EXPECT_EQ(actual[block].lineFeeds, expected[block].lineFeeds);
                    EXPECT_EQ(actual[block].carriageReturns, expected[block].carriageReturns);
                }
                const BreakMasks& there = expected[at / 64];
                // This holds the plain masks themselves to the code placed, as two finders could
                // agree and both be wrong. With at = 130 the code is in block 2, at bit 2.
                EXPECT_EQ(there.lineFeeds >> at % 64 & 1, code == lineFeedCode);
                EXPECT_EQ(there.carriageReturns >> at % 64 & 1, code == carriageReturnCode);
            }
        }
    }
}

TEST(BreakMasksOfTail, LeavesTheBitsPastTheCountClear) {
    // All 64 codes are line feeds, so a finder that looked past count would set bits that must
    // stay clear.
    const std::vector<Code> codes(64, lineFeedCode);
    for (std::size_t count = 0; count <= 64; ++count) {
        SCOPED_TRACE(count);
        const BreakMasks masks = breakMasksOfTail(codes.data(), count);
        // Count 3 gives binary 111. Count 64 has a case of its own because shifting a 64-bit value
        // by 64 is undefined.
        EXPECT_EQ(masks.lineFeeds,
                  count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1);
        EXPECT_EQ(masks.carriageReturns, 0u);
    }
}

// The shape by its definition, one code at a time.
TextShape plainShape(const std::vector<Code>& text) {
    TextShape shape;
    for (std::size_t i = 0; i < text.size(); ++i) {
        shape.lineFeeds += text[i] == lineFeedCode;
        // A carriage return that ends the text is not stray. Of two in a row, the first is.
        if (text[i] == carriageReturnCode && i + 1 < text.size() && text[i + 1] != lineFeedCode) {
            shape.strayCarriageReturn = true;
        }
    }
    return shape;
}

TEST(ShapeCounter, AgreesWithAPlainCountHoweverTheTextComesInPieces) {
    std::mt19937 random(2026);
    for (const auto& [name, find] : test::everyBreakFinder()) {
        for (std::size_t length = 0; length < 300; ++length) {
            SCOPED_TRACE(testing::Message() << name << ", " << length << " codes");
            // Mostly CRLF and LF line ends, a stray carriage return now and then.
            std::vector<Code> text;
            while (text.size() < length) {
                const unsigned pick = random() % 16;
                if (pick == 0) {
                    text.push_back(carriageReturnCode);
                } else if (pick < 3) {
                    text.push_back(carriageReturnCode);
                    text.push_back(lineFeedCode);
                } else if (pick < 5) {
                    text.push_back(lineFeedCode);
                } else {
                    text.push_back(static_cast<Code>(30 + pick));
                }
            }
            // A CRLF pair can run one code over the length. Cutting it leaves a text that ends in
            // a carriage return.
            text.resize(length);
            ShapeCounter counter(find);
            for (std::size_t at = 0; at < text.size();) {
                // Pieces are 0 to 149 codes long, so they end inside blocks, between the two codes
                // of a CRLF, or add nothing at all.
                const std::size_t piece = std::min<std::size_t>(text.size() - at, random() % 150);
                counter.add(text.data() + at, piece);
                at += piece;
            }
            EXPECT_EQ(counter.shape(), plainShape(text));
        }
    }
}

TEST(ShapeCounter, FindsACarriageReturnStrayAtEveryPlaceAcrossBlockEdges) {
    for (const auto& [name, find] : test::everyBreakFinder()) {
        for (std::size_t at = 0; at < 200; ++at) {
            for (const Code after : {lineFeedCode, Code{30}, carriageReturnCode}) {
                SCOPED_TRACE(testing::Message()
                             << name << ", at " << at << ", before " << int{after});
                // One code more than the 200 places, so that text[at + 1] exists at 199. At 63 and
                // 127 the pair lies across two blocks.
                std::vector<Code> text(201, Code{30});
                text[at] = carriageReturnCode;
                text[at + 1] = after;
                ShapeCounter counter(find);
                counter.add(text.data(), text.size());
                EXPECT_EQ(counter.shape(), plainShape(text));
                EXPECT_EQ(counter.shape().strayCarriageReturn, after != lineFeedCode);
            }
        }
    }
}

}  // namespace
}  // namespace ce
