#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "check/check_list.h"
#include "check/list_text.h"
#include "check/look_alikes.h"
#include "check/repair_list.h"
#include "support/files.h"
#include "support/ucs2.h"
#include "system/text_conversion.h"

namespace ce {
namespace {

using namespace std::string_literals;

std::span<const unsigned char> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// text in UTF-8, or in UTF-16 little-endian with its mark.
std::string utf8(std::u32string_view text) {
    std::u16string units;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return utf8FromUtf16(units);
}

std::string utf16LittleEndian(std::u32string_view text) {
    std::string big = ucs2BigEndianFile(text);
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) {
        std::swap(big[i], big[i + 1]);
    }
    return big;  // the mark FE FF became FF FE
}

// The report's findings as contract-check prints them, without the list's name.
std::vector<std::string> findingsOf(const std::string& bytes) {
    const Report report = checkList(decodeList(bytesOf(bytes)), "l.txt");
    std::vector<std::string> lines;
    for (const Finding& f : report.findings) {
        lines.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
                        (f.severity == Severity::error ? "error: " : "warning: ") + f.message);
    }
    return lines;
}

TEST(DecodeList, RecognisesEachEncoding) {
    const std::u32string text = U"כהן\r\n12 😀\n";
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
    };
    const std::vector<Case> cases = {
        {"UCS-2 big-endian", ucs2BigEndianFile(text), Encoding::ucs2BigEndian},
        {"UTF-16 little-endian", utf16LittleEndian(text), Encoding::utf16LittleEndian},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8(text), Encoding::utf8WithMark},
        {"UTF-8", utf8(text), Encoding::utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListText list = decodeList(bytesOf(c.bytes));
        EXPECT_EQ(list.encoding, c.encoding);
        EXPECT_EQ(list.text, text);
        EXPECT_FALSE(list.oddByte);
    }
}

TEST(DecodeList, RefusesWhatIsNoKnownEncoding) {
    const std::vector<std::string> cases = {
        "\x80z",             // a continuation byte first
        "\xC0\xAF",          // an overlong '/'
        "\xED\xA0\x80",      // a surrogate in UTF-8
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xE0\xA4",          // cut short
        "\xEF\xBB\xBF\xFF",  // the mark, then no UTF-8
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_FALSE(decodeList(bytesOf(bytes)).encoding);
    }
}

TEST(DecodeList, KeepsLoneSurrogatesAndTheOddByte) {
    const ListText list = decodeList(bytesOf("\xFE\xFF\xD8\x00\x00\x41\xDC\x00\x05"s));
    EXPECT_EQ(list.text, (std::u32string{0xD800, U'A', 0xDC00}));
    EXPECT_TRUE(list.oddByte);
}

TEST(CheckList, OneCasePerFinding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> findings;
    };
    const std::vector<Case> cases = {
        {"a clean list", ucs2BigEndianFile(U"כהן\r\n12\r\n\r\nלוי\n3"), {}},
        {"no list at all", ucs2BigEndianFile(U""), {}},
        {"UTF-8",
         utf8(U"כהן\n"),
         {"1:1: error: the list is UTF-8 without a mark, not UCS-2 big-endian with the mark "
          "FE FF: contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\""}},
        {"UTF-16 little-endian",
         utf16LittleEndian(U"כהן\n"),
         {"1:1: error: the list is UTF-16 little-endian with the mark FF FE, not UCS-2 "
          "big-endian with the mark FE FF: contract-encoder stops with \"l.txt is not it "
          "UC2-BE-BOM format\""}},
        {"no known encoding",
         "\xFE\x80\x81",
         {"1:1: error: not a list in a known encoding: no mark FE FF or FF FE, and no valid "
          "UTF-8"}},
        {"odd length",
         ucs2BigEndianFile(U"כהן\n12") + "\x05",
         {"2:3: error: odd length: the file ends in half a character; contract-encoder stops "
          "with \"Error while reading l.txt\""}},
        {"a data line first",
         ucs2BigEndianFile(U"\r\n\n12\nכהן\n"),
         {"3:1: error: the first line is a data line: contract-encoder stops with \"Contract "
          "rawData is not beginning with name\""}},
        {"geresh",
         ucs2BigEndianFile(U"ח\u05F3ן"),
         {"1:2: warning: U+05F3 hebrew punctuation geresh is not in the table; use ' (U+0027)"}},
        {"gershayim",
         ucs2BigEndianFile(U"שח\n12 ש\u05F4ח"),
         {"2:5: warning: U+05F4 hebrew punctuation gershayim is not in the table; use \" "
          "(U+0022)"}},
        {"maqaf",
         ucs2BigEndianFile(U"בן\u05BEדוד"),
         {"1:3: warning: U+05BE hebrew punctuation maqaf is not in the table; use - (U+002D)"}},
        {"en dash",
         ucs2BigEndianFile(U"א\n12\u201334"),
         {"2:3: warning: U+2013 en dash is not in the table; use - (U+002D)"}},
        {"no-break space",
         ucs2BigEndianFile(U"כהן\u00A0משה"),
         {"1:4: warning: U+00A0 no-break space is not in the table; use a space (U+0020)"}},
        {"niqqud",
         ucs2BigEndianFile(U"שָׁלוֹם"),
         {"1:2: warning: U+05B8 hebrew point qamats is not in the table; remove it",
          "1:3: warning: U+05C1 hebrew point shin dot is not in the table; remove it",
          "1:6: warning: U+05B9 hebrew point holam is not in the table; remove it"}},
        {"direction marks",
         ucs2BigEndianFile(U"\u200Fא\u202Bב\u2069"),
         {"1:1: warning: U+200F right-to-left mark is not in the table; remove it",
          "1:3: warning: U+202B right-to-left embedding is not in the table; remove it",
          "1:5: warning: U+2069 pop directional isolate is not in the table; remove it"}},
        {"a character without a repair",
         ucs2BigEndianFile(U"א €"),
         {"1:3: warning: U+20AC is not in the table"}},
        {"a carriage return alone",
         ucs2BigEndianFile(U"א\rב\r\n12\r"),
         {"1:2: warning: carriage return without a line feed: contract-encoder drops it",
          "2:3: warning: carriage return without a line feed: contract-encoder drops it"}},
        {"an indented data line",
         ucs2BigEndianFile(U"א\n  12\n א\n"),
         {"2:1: warning: spaces before a digit: this line starts a contract named by its "
          "digits; remove the spaces if it is a data line"}},
        {"columns after surrogate pairs and CRLF",
         ucs2BigEndianFile(U"א\r\n😀😀\u2013\r\n"),
         {"2:1: warning: U+1F600 is not in the table", "2:2: warning: U+1F600 is not in the table",
          "2:3: warning: U+2013 en dash is not in the table; use - (U+002D)"}},
        {"a lone surrogate",
         ucs2BigEndianFile(U"א") + "\xDC\x00"s,
         {"1:2: warning: U+DC00 is not in the table"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findingsOf(c.bytes), c.findings);
    }
}

TEST(CheckList, EachFindingHasItsRuleAndSaysWhetherFixRepairsIt) {
    struct Case {
        std::string bytes;
        std::string_view rule;
        bool fixable;
    };
    const std::vector<Case> cases = {
        {"\xFE\x80\x81", "unknown-encoding", false},
        {utf8(U"כהן\n"), "not-ucs2", true},
        {ucs2BigEndianFile(U"כהן\n12") + "\x05", "odd-length", true},
        {ucs2BigEndianFile(U"12\nכהן\n"), "data-line-first", false},
        {ucs2BigEndianFile(U"ח\u05F3ן"), "look-alike", true},
        {ucs2BigEndianFile(U"ש\u05B8"), "hebrew-point", true},
        {ucs2BigEndianFile(U"\u200Fא"), "invisible-character", true},
        {ucs2BigEndianFile(U"א €"), "not-in-table", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const Report report = checkList(decodeList(bytesOf(c.bytes)), "l.txt");
        ASSERT_EQ(report.findings.size(), 1u);
        EXPECT_EQ(report.findings[0].rule, c.rule);
        EXPECT_EQ(report.findings[0].fixable, c.fixable);
    }
}

TEST(CheckList, CountsAsTheEncoderGroups) {
    // The carriage return is dropped before the line is classed: "\r12" is a data line.
    const Report report =
        checkList(decodeList(bytesOf(ucs2BigEndianFile(U"א\n\r12\n\nב\n3\n  4\n"))), "l.txt");
    EXPECT_EQ(report.contracts, 3u);
    EXPECT_EQ(report.dataLines, 2u);
    EXPECT_EQ(report.errors, 0u);
    EXPECT_EQ(report.warnings, 2u);  // the carriage return alone, the indented line
}

TEST(CheckList, ListsTheFirstHundredOfAKindAndCountsTheRest) {
    std::u32string text = U"א";
    for (int i = 0; i < 150; ++i) {
        text += U"\u200F\u20AC";
    }
    text += U"\u2013";
    const Report report = checkList(decodeList(bytesOf(ucs2BigEndianFile(text))), "l.txt");
    EXPECT_EQ(report.warnings, 301u);
    ASSERT_EQ(report.findings.size(), 201u);
    EXPECT_EQ(report.findings.back().column, 302u);  // a kind of its own is still listed
    ASSERT_EQ(report.unlisted.size(), 2u);
    EXPECT_EQ(report.unlisted[0].kind, "U+200F right-to-left mark");
    EXPECT_EQ(report.unlisted[0].count, 50u);
    EXPECT_EQ(report.unlisted[1].kind, "U+20AC");
    EXPECT_EQ(report.unlisted[1].count, 50u);
}

TEST(CheckList, MoreContractsThanTheHeaderCounts) {
    std::u32string text;
    for (int i = 0; i < 65537; ++i) {
        text += U"א\n";
    }
    const Report report = checkList(decodeList(bytesOf(ucs2BigEndianFile(text))), "l.txt");
    EXPECT_EQ(report.contracts, 65537u);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].line, 65536u);
    EXPECT_EQ(report.findings[0].message,
              "contract 65536 is one too many: contract-encoder stops with \"Too many "
              "contracts: 65537, at most 65535 fit\"");
}

TEST(RepairList, EachLookAlike) {
    for (const LookAlike& row : lookAlikes) {
        SCOPED_TRACE(codePointName(row.ch));
        // A character between two letters, in place of c.
        const auto between = [](std::u32string_view c) {
            std::u32string text = U"א";
            text += c;
            text += U"ב\r\n";
            return text;
        };
        const std::u32string text = between(std::u32string(1, row.ch));
        const std::u32string expected =
            between(row.replacement == removed ? U"" : std::u32string(1, row.replacement));
        const RepairedText repaired = repairList(text);
        EXPECT_EQ(repaired.text, expected);
        ASSERT_EQ(repaired.repairs.size(), 1u);
        EXPECT_EQ(repaired.repairs[0].ch, row.ch);
        EXPECT_EQ(repaired.repairs[0].count, 1u);
    }
}

TEST(RepairList, KeepsEverythingElse) {
    std::u32string text = U"€😀\r\rא\n\n";
    text += char32_t{0xDC00};
    EXPECT_EQ(repairList(text).text, text);
    EXPECT_TRUE(repairList(text).repairs.empty());
}

// Lists made of table characters only, and the same lists with look-alikes put in.
class GeneratedLists : public testing::Test {
  protected:
    struct Pair {
        std::u32string clean;
        std::u32string spoiled;
    };

    Pair next() {
        const std::u32string letters = U"אבגדהוזחטיכלמנסעפצקרשתךםןףץ ";
        const std::u32string digits = U"0123456789";
        Pair pair;
        const auto put = [&](char32_t c) {
            pair.clean += c;
            pair.spoiled += c;
        };
        for (unsigned line = random() % 20; line > 0; --line) {
            const std::u32string& first = pair.clean.empty() || random() % 3 ? letters : digits;
            put(first[random() % first.size()]);
            for (unsigned n = random() % 10; n > 0; --n) {
                if (random() % 4 == 0) {
                    const LookAlike& row = lookAlikes[random() % lookAlikes.size()];
                    pair.spoiled += row.ch;
                    if (row.replacement != removed) {
                        pair.clean += row.replacement;
                    }
                }
                put(random() % 2 ? letters[random() % letters.size()]
                                 : digits[random() % digits.size()]);
            }
            if (random() % 5 == 0) {
                pair.spoiled += U"\u200F";  // invisible at the end of a line too
            }
            for (const char32_t c : std::u32string_view(random() % 2 ? U"\r\n" : U"\n")) {
                put(c);
            }
        }
        return pair;
    }

    // contracts.bin for list, and what the encoder printed on the way.
    std::string encode(const std::string& list) {
        test::writeFile(dir / "in.txt", list);
        std::ostringstream out;
        ContractEncoder encoder(out);
        EXPECT_EQ(encoder.encodeFile((dir / "in.txt").string()), 0) << out.str();
        printed = out.str();
        return test::readFile(dir / "contracts.bin").value_or("");
    }

    std::mt19937 random{11};
    test::ScratchDirectory dir;
    std::string printed;
};

TEST_F(GeneratedLists, FixedEncodeLikeTheCleanList) {
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const Pair pair = next();
        const RepairedText repaired = repairList(pair.spoiled);
        const std::string fixedBytes = encode(ucs2BigEndianFile(repaired.text));
        EXPECT_EQ(printed.find("Unexpected wchar"), std::string::npos);
        EXPECT_EQ(fixedBytes, encode(ucs2BigEndianFile(pair.clean)));
        EXPECT_EQ(repairList(repaired.text).text, repaired.text);
    }
}

TEST_F(GeneratedLists, EveryEncodingFixesToTheSameList) {
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const std::u32string text = next().spoiled;
        const std::string expected = ucs2BigEndianFile(repairList(text).text);
        for (const std::string& bytes : {ucs2BigEndianFile(text), utf16LittleEndian(text),
                                         utf8(text), "\xEF\xBB\xBF" + utf8(text)}) {
            EXPECT_EQ(ucs2BigEndianFile(repairList(decodeList(bytesOf(bytes)).text).text),
                      expected);
        }
    }
}

}  // namespace
}  // namespace ce
