#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/char_table.h"
#include "decoding/decode_units.h"
#include "support/ucs2.h"

namespace ce {
namespace {

// The vector decoder against the table lookup. Skipped on a processor that has none, which
// then decodes with the table lookup alone.
class VectorDecoder : public testing::Test {
  protected:
    void SetUp() override {
        if (!vector) {
            GTEST_SKIP() << "this processor has no vector decoder";
        }
    }

    // Decodes the count units at offset in bytes both ways and compares codes and results;
    // the vector decoder must write no code past the count.
    void expectAgreement(const std::string& units, std::size_t offset, std::size_t count) {
        constexpr Code guard = 0xA5;
        std::vector<Code> expected(count + 1, guard);
        std::vector<Code> actual(count + 1, guard);
        const auto* bytes = reinterpret_cast<const unsigned char*>(units.data()) + 2 * offset;
        const bool expectedSeen = decodeUnitsScalar(bytes, count, expected.data());
        const bool actualSeen = vector(bytes, count, actual.data());
        EXPECT_EQ(actualSeen, expectedSeen);
        EXPECT_EQ(actual, expected);
    }

    const UnitDecoder vector = vectorDecoder();
};

TEST_F(VectorDecoder, AgreesOnEveryUnitAtEveryAlignment) {
    std::u16string all;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        all += static_cast<char16_t>(c);
    }
    // A byte of padding per alignment, so that the units start at every address modulo 32.
    for (std::size_t shift = 0; shift < 32; ++shift) {
        SCOPED_TRACE(shift);
        const std::string bytes = std::string(shift, '\0') + test::bigEndian(all);
        std::vector<Code> expected(all.size());
        std::vector<Code> actual(all.size());
        const auto* start = reinterpret_cast<const unsigned char*>(bytes.data()) + shift;
        EXPECT_TRUE(vector(start, all.size(), actual.data()));
        decodeUnitsScalar(start, all.size(), expected.data());
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(VectorDecoder, AgreesOnEveryTailLength) {
    // Table characters only, then one unit outside the table at each place.
    std::u16string mapped;
    for (std::size_t i = 0; i < 200; ++i) {
        mapped += charTable[i % charTable.size()].ch;
    }
    for (std::size_t count = 0; count <= 100; ++count) {
        SCOPED_TRACE(count);
        expectAgreement(test::bigEndian(mapped), count % 7, count);
        for (std::size_t at = 0; at < count; ++at) {
            SCOPED_TRACE(at);
            std::u16string text = mapped;
            text[at] = at % 2 ? 0x05EF : 0x0040;  // just past each window's last character
            expectAgreement(test::bigEndian(text), 0, count);
        }
    }
}

}  // namespace
}  // namespace ce
