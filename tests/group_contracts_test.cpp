#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "support/capture.h"

namespace ce {
namespace {

// Readable lines: a letter is a name code, a digit a data code; 'x' stands for code 255.
CodeString line(const std::string& text) {
    CodeString codes;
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

CodeString field(const std::string& text) {
    CodeString codes = line(text);
    codes.push_back(0x00);
    return codes;
}

struct GroupCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> contracts;  // name first, then data lines
    friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

class GroupContracts : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupContracts, OneContractPerNameLine) {
    LineSequence lines;
    for (const std::string& text : GetParam().lines) {
        lines.push_back(line(text));
    }
    std::vector<Contract> expected;
    for (const auto& contract : GetParam().contracts) {
        Contract c{field(contract[0]), {}};
        for (std::size_t i = 1; i < contract.size(); ++i) {
            c.dataLines.push_back(field(contract[i]));
        }
        expected.push_back(c);
    }

    test::CapturedOutput out;
    ContractEncoder encoder;
    std::vector<Contract> contracts;
    EXPECT_EQ(encoder.groupContracts(std::move(lines), contracts), 0);
    ASSERT_EQ(contracts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(contracts[i].name, expected[i].name) << i;
        EXPECT_EQ(contracts[i].dataLines, expected[i].dataLines) << i;
    }
    EXPECT_EQ(out.text(), "");
}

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

TEST(GroupContractsFailure, TextBeginningWithADataLineFailsWhateverFollows) {
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{"1"}, {"12", "34"}, {"1", "a", "b"}, {"", "8", "a"}}) {
        LineSequence lines;
        for (const std::string& text : texts) {
            lines.push_back(line(text));
        }
        test::CapturedOutput out;
        ContractEncoder encoder;
        std::vector<Contract> contracts;
        EXPECT_EQ(encoder.groupContracts(std::move(lines), contracts), 1);
        EXPECT_TRUE(contracts.empty());
        EXPECT_EQ(out.text(), " Contract rawData is not beginning with name\n");
    }
}

TEST(BuildContract, RejectsAGroupThatBeginsWithADataLineAndAppendsNothing) {
    std::vector<CodeString> rawData{line("1"), line("2")};
    test::CapturedOutput out;
    ContractEncoder encoder;
    std::vector<Contract> contracts;
    EXPECT_EQ(encoder.buildContract(rawData, contracts), 1);
    EXPECT_TRUE(contracts.empty());
    EXPECT_EQ(out.text(), " Contract rawData is not beginning with name\n");
}

}  // namespace
}  // namespace ce
