/*
 * Checks the character table from two sides: against the model in the test support, over all 65536
 * UTF-16 units, and against facts written out here, such as there being ten digit codes. The
 * encoder's own lookup is then run on characters outside the table and on mapped ones, comparing
 * what it prints as well as what it returns.
 */
#include <gtest/gtest.h>

#include <string>

#include <sstream>
#include "app/contract_encoder.h"

#include "decoding/char_table.h"
#include "support/model.h"

namespace ce {
namespace {

TEST(CharTable, EveryCharacterAgreesWithTheModel) {
    // The counter is wider than char16_t on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(codeOf(static_cast<char16_t>(c)), test::modelCode(static_cast<char16_t>(c)));
    }
}

TEST(CharTable, DigitRowsAreNamedForTheirDigit) {
    for (const CharCode& row : charTable) {
        SCOPED_TRACE(std::string(row.name));
        if (row.name.starts_with("digit ")) {
            // The last character of the name is the digit, so a row named "digit 7" must hold
            // u'7'.
            EXPECT_EQ(row.ch, u'0' + (row.name.back() - '0'));
        }
    }
}

TEST(CharTable, DigitCodesAreTheTenDigits) {
    int digits = 0;
    for (int code = 0; code < 256; ++code) {
        digits += isDigitCode(static_cast<Code>(code));
    }
    EXPECT_EQ(digits, 10);
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        SCOPED_TRACE(static_cast<char>(d));
        EXPECT_TRUE(isDigitCode(codeOf(d)));
    }
    EXPECT_FALSE(isDigitCode(12));
    EXPECT_FALSE(isDigitCode(19));
}

struct UnmappedCase {
    char16_t c;
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and shows a failing parameter as, say,
    // U+5b0 instead of raw bytes.
    friend void PrintTo(const UnmappedCase& c, std::ostream* os) {
        *os << "U+" << std::hex << unsigned(c.c);
    }
};

class EncodeCharUnmapped : public testing::TestWithParam<UnmappedCase> {};

TEST_P(EncodeCharUnmapped, ReportsItsDecimalValueAndYields255) {
    std::ostringstream out;
    EXPECT_EQ(ContractEncoder::encodeChar(GetParam().c, out), unmappedCode);
    EXPECT_EQ(out.str(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheTable, EncodeCharUnmapped,
                         testing::Values(UnmappedCase{u'A', "Unexpected wchar: 65\n"},
                                         UnmappedCase{u'\0', "Unexpected wchar: 0\n"},
                                         UnmappedCase{u'\t', "Unexpected wchar: 9\n"},
                                         UnmappedCase{0x05B0, "Unexpected wchar: 1456\n"},
                                         UnmappedCase{0x05F3, "Unexpected wchar: 1523\n"},
                                         UnmappedCase{0xFEFF, "Unexpected wchar: 65279\n"},
                                         UnmappedCase{0xD800, "Unexpected wchar: 55296\n"},
                                         UnmappedCase{0xFFFF, "Unexpected wchar: 65535\n"}));

// Held against the model, not the table: every character it maps gets its code, silently.
TEST(EncodeChar, MappedCharactersPrintNothing) {
    // One stream serves the whole loop, so the comparison after it covers all mapped characters at
    // once.
    std::ostringstream out;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        const Code expected = test::modelCode(static_cast<char16_t>(c));
        if (expected != unmappedCode) {
            SCOPED_TRACE(c);
            EXPECT_EQ(ContractEncoder::encodeChar(static_cast<char16_t>(c), out), expected);
        }
    }
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace ce
