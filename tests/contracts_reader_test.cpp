/*
 * Runs the contracts file checker over byte strings written out by hand, first well-formed ones
 * and then a table of damaged ones. A good file must give no error and the right counts, and a
 * walk over its lines must yield them in order. A damaged file must give one exact message and the
 * byte offset of the fault. The inputs use the s suffix because a plain literal turned into a
 * string would stop at its first zero byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump/contracts_reader.h"
#include "support/files.h"
#include "support/run_check.h"

namespace ce {
namespace {

using namespace std::string_literals;

// Views the string's own bytes without copying, so the span is good only while the string lives. A
// temporary argument lasts to the end of the full expression, long enough for the check called in
// it.
std::span<const Code> codes(const std::string& bytes) {
    return {reinterpret_cast<const Code*>(bytes.data()), bytes.size()};
}

// The worked example: one contract, name 1E 1F 20, one data line 0A 0B.
const std::string workedExample = "pb\x10\x00\x00\x00\x01\x00\x1E\x1F\x20\x00\x0A\x0B\x00\x01"s;

TEST(ContractsReader, AcceptsWhatTheWriterWroteAndVisitsEveryLine) {
    const ReadResult result = checkContractsFile(codes(workedExample));
    // The message is evaluated only when the assertion fails, so the empty optional is not
    // dereferenced on success.
    ASSERT_EQ(result.error, std::nullopt) << result.error->message;
    EXPECT_EQ(result.summary.header.size, 16u);
    EXPECT_EQ(result.summary.header.count, 1u);
    EXPECT_EQ(result.summary.contracts, 1u);
    EXPECT_EQ(result.summary.dataLines, 1u);
    std::vector<std::pair<std::vector<Code>, bool>> lines;
    // Lines arrive without their closing 0x00, and the flag is true for a contract's name: 1E 1F
    // 20 comes as 30, 31, 32 with true, then 0A 0B as 10, 11 with false.
    forEachLine(codes(workedExample), [&](std::span<const Code> line, bool name) {
        lines.emplace_back(std::vector<Code>(line.begin(), line.end()), name);
    });
    EXPECT_EQ(lines, (std::vector<std::pair<std::vector<Code>, bool>>{{{30, 31, 32}, true},
                                                                      {{10, 11}, false}}));
    const test::ScratchDirectory dir;
    EXPECT_EQ(test::checkRoundTrip(workedExample, dir.path()), std::nullopt);
}

// A size field of 8 and a count of 0 agree with a file that ends right after its header.
TEST(ContractsReader, HeaderAloneIsAnEmptyFile) {
    const ReadResult result = checkContractsFile(codes("pb\x08\x00\x00\x00\x00\x00"s));
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.summary.contracts, 0u);
}

struct DamageCase {
    const char* name;
    std::string bytes;
    // Counted from the start of the file; it equals the file's length when the fault is that the
    // bytes ran out, as in ShortHeader, with 4 bytes and offset 4.
    std::size_t offset;
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and shows the case's name in place of a
    // raw dump of the object.
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, FailsWithItsOwnMessageAndOffset) {
    const ReadResult result = checkContractsFile(codes(GetParam().bytes));
    // Must stop the test here, since the next lines dereference the error.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, GetParam().message);
    EXPECT_EQ(result.error->offset, GetParam().offset);
}

// Outside the header cases the size field matches the real length, so the check gets as far as the
// intended fault; a new case must keep that. The field is little-endian: 09 00 00 01 reads as
// 0x01000009, or 16777225. The last two cases differ only in whether the bytes from offset 11 form
// a whole contract. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Checks, DamagedFile,
    testing::Values(
        DamageCase{"Empty", "", 0, "file is shorter than the 8-byte header"},
        DamageCase{"ShortHeader", "pb\x08\x00"s, 4, "file is shorter than the 8-byte header"},
        DamageCase{"WrongMagic", "pB\x08\x00\x00\x00\x00\x00"s, 1, "magic is not \"pb\""},
        DamageCase{"SizeTooSmall", "pb\x07\x00\x00\x00\x00\x00"s, 2,
                   "size field says 7 bytes, the file has 8"},
        DamageCase{"SizeOfOneByte", "pb\x01\x00\x00\x00\x00\x00"s, 2,
                   "size field says 1 byte, the file has 8"},
        DamageCase{"SizeTooLarge", "pb\x09\x00\x00\x01\x00\x00"s, 2,
                   "size field says 16777225 bytes, the file has 8"},
        DamageCase{"CodeOutsideTheTable", "pb\x0C\x00\x00\x00\x01\x00\x1E\x0C\x00\x01"s, 9,
                   "code 12 is not in the table"},
        DamageCase{"LineFeedInsideALine", "pb\x0C\x00\x00\x00\x01\x00\x1E\x03\x00\x01"s, 9,
                   "code 3 (a line break) inside a line"},
        DamageCase{"CarriageReturnInsideALine",
                   "pb\x0E\x00\x00\x00\x01\x00\x1E\x00\x0A\x02\x00\x01"s, 11,
                   "code 2 (a line break) inside a line"},
        DamageCase{"LineNotEnded", "pb\x0B\x00\x00\x00\x01\x00\x1E\x1F\x01"s, 10,
                   "line not ended by 0x00"},
        DamageCase{"LineCutByTheEnd", "pb\x0A\x00\x00\x00\x01\x00\x1E\x1F"s, 10,
                   "line not ended by 0x00"},
        DamageCase{"ContractNotEnded", "pb\x0B\x00\x00\x00\x01\x00\x1E\x1F\x00"s, 11,
                   "contract not ended by 0x01"},
        DamageCase{"EmptyName", "pb\x0A\x00\x00\x00\x01\x00\x00\x01"s, 8, "empty line"},
        DamageCase{"EmptyLineWhereTheTerminatorStands",
                   "pb\x0C\x00\x00\x00\x02\x00\x1E\x00\x01\x01"s, 11, "empty line"},
        DamageCase{"NameBeginsWithADigit", "pb\x0B\x00\x00\x00\x01\x00\x1D\x00\x01"s, 8,
                   "name begins with a digit"},
        DamageCase{"DataLineWithoutADigit", "pb\x0D\x00\x00\x00\x01\x00\x1E\x00\x1F\x00\x01"s, 10,
                   "data line does not begin with a digit"},
        DamageCase{"FewerContractsThanTheCount", "pb\x0B\x00\x00\x00\x02\x00\x1E\x00\x01"s, 11,
                   "count says 2 contracts, the file has 1"},
        DamageCase{"MoreContractsThanTheCount",
                   "pb\x0E\x00\x00\x00\x01\x00\x1E\x00\x01\x1F\x00\x01"s, 11,
                   "count says 1 contract, the file has 2"},
        DamageCase{"BytesAfterTheLastContract", "pb\x0D\x00\x00\x00\x01\x00\x1E\x00\x01\x1F\x1F"s,
                   11, "bytes after the last contract"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ce
