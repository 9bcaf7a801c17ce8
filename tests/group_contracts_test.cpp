/*
 * Checks how a coded text becomes contracts. A text is cut by splitLines, then groupContracts
 * starts a contract at each name line and adds the data lines that follow; the resulting lines
 * refer back into the same text, which therefore has to stay alive and unchanged while they are
 * read. The fixture holds text, lines, contracts and the printed messages for one such pass. The
 * last test ties classOf for characters to classOf for codes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "contracts/line_class.h"
#include "decoding/char_table.h"
#include "reading/list_text.h"

namespace ce {
namespace {

using CodeList = std::vector<Code>;

// Readable lines: a letter is a name code, a digit a data code; 'x' stands for code 255.
CodeList line(const std::string& text) {
    // Letters count up from 30, so 'a' is 30 and 'd' is 33. Other characters, such as the hyphen
    // in "12-3", take the last branch as well; expected and actual codes both come from here, so
    // they still compare equal.
    CodeList codes;
    for (char c : text) {
        codes.push_back(c == 'x'               ? 255
                        : c == ' '             ? 72
                        : c == '('             ? 76
                        : c == '"'             ? 70
                        : c >= '0' && c <= '9' ? codeOf(static_cast<char16_t>(c))
                                               : static_cast<Code>(30 + (c - 'a')));
    }
    return codes;
}

CodeList field(const std::string& text) {
    CodeList codes = line(text);
    // A grouped field includes its separator 0x00. The last line has one too, although group puts
    // no line feed after it.
    codes.push_back(0x00);
    return codes;
}

// A coded text of lines, each ended by a line feed but the last, cut by splitLines.
class Grouping : public testing::Test {
  protected:
    Status group(const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const CodeList codes = line(texts[i]);
            text.insert(text.end(), codes.begin(), codes.end());
            // Line feeds go between lines only, so a trailing "" in a case means that the text
            // ends with a line feed.
            if (i + 1 < texts.size()) {
                text.push_back(lineFeedCode);
            }
        }
        ContractEncoder::splitLines(text, lines);
        return encoder.groupContracts(text, lines, contracts);
    }

    // Each contract as its fields: the name first, then the data lines.
    std::vector<std::vector<CodeList>> fields() const {
        std::vector<std::vector<CodeList>> all;
        // codesOf gives a view into text; the copy lets the fields be compared as plain vectors.
        const auto codes = [&](Line l) {
            const auto view = codesOf(text, l);
            return CodeList(view.begin(), view.end());
        };
        for (const Contract& contract : contracts) {
            all.push_back({codes(contract.name)});
            for (const Line l : contract.dataLines) {
                all.back().push_back(codes(l));
            }
        }
        return all;
    }

    // Has to stay above encoder, which is given this stream when it is constructed: members are
    // initialised in the order of their declaration.
    std::ostringstream printed;
    ContractEncoder encoder{printed};
    CodeString text;
    LineSequence lines;
    ContractSequence contracts;
};

struct GroupCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> contracts;  // name first, then data lines
    friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

// Grouping already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GroupContracts : public Grouping, public testing::WithParamInterface<GroupCase> {};

TEST_P(GroupContracts, OneContractPerNameLine) {
    std::vector<std::vector<CodeList>> expected;
    for (const auto& contract : GetParam().contracts) {
        expected.emplace_back();
        for (const std::string& text : contract) {
            expected.back().push_back(field(text));
        }
    }
    EXPECT_EQ(group(GetParam().lines), 0);
    EXPECT_EQ(fields(), expected);
    EXPECT_EQ(printed.str(), "");
    // The totals of the header: every field with its separator, and a terminator each.
    std::uint64_t bytes = 0;
    // For "ab" with "12-3" and "45" this gives 3 + 5 + 3 for the fields and 1 for the terminator,
    // 12 bytes.
    for (const auto& contract : expected) {
        for (const CodeList& codes : contract) {
            bytes += codes.size();
        }
        ++bytes;
    }
    EXPECT_EQ(contracts.count, expected.size());
    EXPECT_EQ(contracts.bytes, bytes);
}

// Only the first code of a line decides its kind: "1ax" is a data line and "a12" a name. A space,
// a quote, a bracket and code 255 all begin names.
INSTANTIATE_TEST_SUITE_P(
    Texts, GroupContracts,
    testing::Values(GroupCase{"NamesOnly", {"ab", "c", "d"}, {{"ab"}, {"c"}, {"d"}}},
                    GroupCase{"NameWithDataLines", {"ab", "12-3", "45"}, {{"ab", "12-3", "45"}}},
                    GroupCase{"EightBeginsADataLine",
                              {"ab", "8123-4", "c", "8"},
                              {{"ab", "8123-4"}, {"c", "8"}}},
                    GroupCase{"EveryDigitBeginsADataLine",
                              {"a", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                              {{"a", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}}},
                    GroupCase{"NonDigitsBeginNames",
                              {"x1", " 1", "\"q", "(9"},
                              {{"x1"}, {" 1"}, {"\"q"}, {"(9"}}},
                    GroupCase{"DataLinesHoldAnyCodes", {"a", "1ax"}, {{"a", "1ax"}}},
                    GroupCase{"NamesHoldDigitsAfterTheirFirstCode", {"a12", "3"}, {{"a12", "3"}}},
                    GroupCase{"EmptyLinesBelongToNoContract",
                              {"", "a", "", "1", "", "", "b", "2", ""},
                              {{"a", "1"}, {"b", "2"}}},
                    GroupCase{"OnlyEmptyLinesGiveNoContract", {"", "", ""}, {}},
                    GroupCase{"SingleEmptyLineGivesNoContract", {""}, {}}),
    [](const auto& info) { return info.param.name; });

struct FailCase {
    const char* name;
    std::vector<std::string> lines;
    friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
};

class GroupContractsFailure : public Grouping, public testing::WithParamInterface<FailCase> {};

TEST_P(GroupContractsFailure, TextBeginningWithADataLineFailsWhateverFollows) {
    EXPECT_EQ(group(GetParam().lines), 1);
    // Nothing is built even when names follow later, as in "1", "a", "b". An empty line in front
    // does not count as a beginning, so "", "8", "a" fails the same way.
    EXPECT_TRUE(contracts.empty());
    EXPECT_EQ(printed.str(), " Contract rawData is not beginning with name\n");
}

INSTANTIATE_TEST_SUITE_P(Texts, GroupContractsFailure,
                         testing::Values(FailCase{"DataLineAlone", {"1"}},
                                         FailCase{"DataLinesOnly", {"12", "34"}},
                                         FailCase{"NamesAfterIt", {"1", "a", "b"}},
                                         FailCase{"AfterAnEmptyLine", {"", "8", "a"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Grouping, BuildsNoContractPastWhatTheHeaderCanCountButCountsThemAll) {
    // Ten million one-letter names, each a contract of 3 bytes; the lines past the limit
    // are neither built nor kept.
    constexpr std::size_t names = 10'000'000;
    text.reserve(2 * names);
    for (std::size_t i = 0; i < names; ++i) {
        text.push_back(30);
        text.push_back(lineFeedCode);
    }
    // Drops the last line feed, so the text has the form that group builds: line feeds between the
    // lines and none at the end.
    text.pop_back();
    ContractEncoder::splitLines(text, lines);
    EXPECT_EQ(encoder.groupContracts(text, lines, contracts), 0);
    EXPECT_EQ(contracts.size(), 65535u);
    // Each contract here is a single line, so the kept lines number the same as the built
    // contracts.
    EXPECT_EQ(lines.size(), 65535u);
    // The totals cover all the names, which lets a caller report the real number although only
    // 65535 were built. The bytes per name are its code, the separator and the terminator,
    // 30,000,000 in all.
    EXPECT_EQ(contracts.count, names);
    EXPECT_EQ(contracts.bytes, 3 * names);
    EXPECT_EQ(printed.str(), "");
}

TEST_F(Grouping, BuildContractRejectsAGroupThatBeginsWithADataLineAndAppendsNothing) {
    // Code 10 begins a data line, so the whole text is one group without a name.
    text = {10, 3, 11};
    ContractEncoder::splitLines(text, lines);
    EXPECT_EQ(encoder.buildContract(text, lines, contracts), 1);
    EXPECT_TRUE(contracts.empty());
    EXPECT_EQ(printed.str(), " Contract rawData is not beginning with name\n");
    // The text has gained nothing but a closing line feed code, and the rejected group's own codes
    // are as they were.
    EXPECT_EQ(text, (CodeString{10, 3, 11, lineFeedCode}));
}

// The check and the repair class a line of characters as the encoder classes its 16-bit units
// once coded: a character outside the 16 bits is a surrogate pair, code 255 for each half.
TEST(LineClass, ALineOfCharactersIsClassedByTheCodesTheEncoderGivesIt) {
    const struct {
        std::u32string line;
        LineClass expected;
    } cases[] = {
        {U"", LineClass::empty},
        {U"8", LineClass::data},
        {U"0 \u05D0", LineClass::data},
        {U"\u05D0 1", LineClass::name},
        {U" 1", LineClass::name},
        {U"\u0663", LineClass::name},      // an Arabic-Indic digit is outside the table
        {U"\U0001D7CF", LineClass::name},  // so is a mathematical digit, a surrogate pair
        {std::u32string(1, 0xD800) + U"1", LineClass::name},
    };
    for (const auto& c : cases) {
        // Shown as numbers, because a lone surrogate is not a printable character.
        SCOPED_TRACE(testing::PrintToString(std::vector<unsigned>(c.line.begin(), c.line.end())));
        EXPECT_EQ(classOf(c.line), c.expected);
        CodeList codes;
        // U+1D7CF becomes the two units 0xD835 and 0xDFCF here, so the codes can outnumber the
        // characters, yet the class has to come out the same.
        for (const char16_t unit : utf16Of(c.line)) {
            codes.push_back(codeOf(unit));
        }
        EXPECT_EQ(classOf(codes), c.expected);
    }
}

}  // namespace
}  // namespace ce
