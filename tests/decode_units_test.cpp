#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/char_table.h"
#include "decoding/decode_units.h"
#include "support/ucs2.h"

namespace ce {
namespace {

// Every vector decoder against the table lookup. Skipped on a processor that has none,
// which then decodes with the table lookup alone.
class VectorDecoders : public testing::Test {
  protected:
    void SetUp() override {
        if (decoders.empty()) {
            GTEST_SKIP() << "this processor has no vector decoder";
        }
    }

    // Decodes the count units at offset in bytes both ways and compares codes, results and
    // shapes; the vector decoder must write no code past the count.
    void expectAgreement(UnitDecoder vector, const std::string& units, std::size_t offset,
                         std::size_t count) {
        constexpr Code guard = 0xA5;
        std::vector<Code> expected(count + 1, guard);
        std::vector<Code> actual(count + 1, guard);
        ShapeCounter expectedShape(breakMasksScalar);
        ShapeCounter actualShape(breakMasksScalar);
        const auto* bytes = reinterpret_cast<const unsigned char*>(units.data()) + 2 * offset;
        const bool expectedSeen = decodeUnitsScalar(bytes, count, expected.data(), expectedShape);
        const bool actualSeen = vector(bytes, count, actual.data(), actualShape);
        EXPECT_EQ(actualSeen, expectedSeen);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(actualShape.shape(), expectedShape.shape());
    }

    const std::vector<VectorDecoder> decoders = vectorDecoders();
};

TEST_F(VectorDecoders, AgreeOnEveryUnitAtEveryAlignment) {
    std::u16string all;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        all += static_cast<char16_t>(c);
    }
    // A byte of padding per alignment, so that the units start at every address modulo 64.
    for (const auto& [name, vector] : decoders) {
        for (std::size_t shift = 0; shift < 64; ++shift) {
            SCOPED_TRACE(testing::Message() << name << ", shifted by " << shift);
            const std::string bytes = std::string(shift, '\0') + test::bigEndian(all);
            std::vector<Code> expected(all.size());
            std::vector<Code> actual(all.size());
            ShapeCounter expectedShape(breakMasksScalar);
            ShapeCounter actualShape(breakMasksScalar);
            const auto* start = reinterpret_cast<const unsigned char*>(bytes.data()) + shift;
            EXPECT_TRUE(vector(start, all.size(), actual.data(), actualShape));
            decodeUnitsScalar(start, all.size(), expected.data(), expectedShape);
            EXPECT_EQ(actual, expected);
            EXPECT_EQ(actualShape.shape(), expectedShape.shape());
        }
    }
}

TEST_F(VectorDecoders, AgreeOnEveryTailLength) {
    // Table characters only, then one unit outside the table at each place.
    std::u16string mapped;
    for (std::size_t i = 0; i < 300; ++i) {
        mapped += charTable[i % charTable.size()].ch;
    }
    for (const auto& [name, vector] : decoders) {
        for (std::size_t count = 0; count <= 200; ++count) {
            SCOPED_TRACE(testing::Message() << name << ", " << count << " units");
            expectAgreement(vector, test::bigEndian(mapped), count % 7, count);
            for (std::size_t at = 0; at < count; ++at) {
                SCOPED_TRACE(at);
                std::u16string text = mapped;
                // Just past each window's ends.
                constexpr char16_t outside[] = {0x0040, 0x05CF, 0x05F0, 0x0540, 0x0010 | 0x0100};
                text[at] = outside[at % std::size(outside)];
                expectAgreement(vector, test::bigEndian(text), 0, count);
                // A line break of each kind at each place, in a text with no other.
                for (const std::u16string_view lineEnd : {u"\n", u"\r\n", u"\r", u"\r\r\n"}) {
                    std::u16string plain(count + 4, u'א');
                    plain.replace(at, lineEnd.size(), lineEnd);
                    expectAgreement(vector, test::bigEndian(plain), 0, count);
                }
            }
        }
    }
}

}  // namespace
}  // namespace ce
