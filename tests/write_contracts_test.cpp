/*
 * Checks the contracts file that ContractEncoder writes, byte by byte, and what it prints when it
 * cannot write one. The fixture lays fields out as coded text with lines and contracts over it,
 * runs the encoder with a string stream for its messages, and reads the result back from a scratch
 * directory. The expected file is an 8-byte header of "pb", total size and contract count, then
 * the codes of each contract closed by 01. Status 1 means a header limit was exceeded, 2 that the
 * file could not be written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "output/header_limits.h"
#include "support/files.h"

namespace ce {
namespace {

using CodeList = std::vector<Code>;
// A contract as its fields, each with its separator: the name first, then the data lines.
using Fields = std::vector<CodeList>;

class WriteContracts : public testing::Test {
  protected:
    // Lays the fields out as a coded text with lines and contracts viewing it.
    void build(const std::vector<Fields>& all) {
        // Room is reserved for this call's lines alone, so a second build in the same test could
        // move the lines under the views of earlier contracts.
        std::size_t lineCount = 0;
        for (const Fields& fields : all) {
            lineCount += fields.size();
        }
        lines.reserve(lineCount);  // the contracts' views must not move
        for (const Fields& fields : all) {
            const std::size_t first = lines.size();
            for (const CodeList& field : fields) {
                // A line holds an offset and a length, not a view, so text may reallocate as it
                // grows.
                lines.push_back({static_cast<std::uint32_t>(text.size()),
                                 static_cast<std::uint32_t>(field.size())});
                text.insert(text.end(), field.begin(), field.end());
            }
            // A contract needs at least its name field: with none, fields.size() - 1 would wrap
            // around.
            contracts.push_back(
                {lines[first], std::span(lines).subspan(first + 1, fields.size() - 1)});
            // The totals grouping keeps: each field with its separator, and the terminator.
            ++contracts.count;
            contracts.bytes += text.size() - lines[first].offset + 1;
        }
    }

    Status write(const std::vector<Fields>& all) {
        build(all);
        return writeBuilt();
    }

    // Without a build before it, this writes the fixture's empty contracts; an empty path stands
    // for outputPath().
    Status writeBuilt(const std::string& path = "") {
        std::ostringstream out;
        ContractEncoder encoder(out);
        const Status status =
            encoder.writeContracts(text, contracts, path.empty() ? outputPath() : path);
        printed = out.str();
        return status;
    }

    std::string outputPath() const { return (dir / "contracts.bin").string(); }
    std::optional<std::string> written() const { return test::readFile(outputPath()); }

    test::ScratchDirectory dir;
    std::string printed;
    CodeString text;
    LineSequence lines;
    ContractSequence contracts;
};

TEST_F(WriteContracts, WorkedExample) {
    ASSERT_EQ(write({{{30, 31, 32, 0}, {10, 11, 0}}}), 0);
    // The size is 8 + 4 + 3 + 1 = 16, stored as 10 00 00 00, and the count is 01 00. The explicit
    // length is needed because the string would otherwise end at its first zero byte.
    EXPECT_EQ(written(),
              std::string("\x70\x62\x10\x00\x00\x00\x01\x00\x1E\x1F\x20\x00\x0A\x0B\x00\x01", 16));
    EXPECT_EQ(printed, "");
}

TEST_F(WriteContracts, NoContractsIsTheHeaderAlone) {
    ASSERT_EQ(write({}), 0);
    EXPECT_EQ(written(), std::string("pb\x08\x00\x00\x00\x00\x00", 8));
}

TEST_F(WriteContracts, SizeAndCountAreLittleEndian) {
    // 300 contracts of a 1000-code name: 8 + 300 * 1002 = 300608 = 0x00049640 bytes.
    CodeList name(1000, 30);
    name.push_back(0x00);
    ASSERT_EQ(write(std::vector<Fields>(300, Fields{name})), 0);
    const std::string file = *written();
    EXPECT_EQ(file.size(), 300608u);
    EXPECT_EQ(file.substr(0, 8), std::string("pb\x40\x96\x04\x00\x2C\x01", 8));
    // The first contract's separator and terminator follow its 1000 name codes.
    EXPECT_EQ(file.substr(8 + 1000, 2), std::string("\x00\x01", 2));
    EXPECT_EQ(file.back(), '\x01');
}

TEST_F(WriteContracts, LinesOfEveryLengthUpToTheTextsEndAndLongerThanTheBuffer) {
    // Lines are copied in blocks where the text goes on long enough; the last lines of the
    // text and a line of 3 MiB are not.
    std::vector<Fields> all;
    std::string expected;
    for (std::size_t length = 1; length <= 100; ++length) {
        Fields fields{CodeList(length, static_cast<Code>(30 + length % 20))};
        fields.back().push_back(0);
        if (length % 3 == 0) {
            // The last code becomes the separator, so length 3 gives three codes of 10 and a zero.
            fields.push_back(CodeList(length + 1, 10));
            fields.back().back() = 0;
        }
        if (length == 50) {
            fields.push_back(CodeList(3 << 20, 11));
            fields.back().back() = 0;
        }
        all.push_back(fields);
        for (const CodeList& field : fields) {
            expected.append(field.begin(), field.end());
        }
        expected += '\x01';
    }
    ASSERT_EQ(write(all), 0);
    const std::string file = *written();
    // Stops here on a wrong size, since substr(8) throws for a file shorter than 8 bytes.
    ASSERT_EQ(file.size(), 8 + expected.size());
    EXPECT_TRUE(file.substr(8) == expected);
}

TEST_F(WriteContracts, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    // The old content is longer than the 11 new bytes, so any of it left over would show.
    test::writeFile(outputPath(), std::string(100, 'o'));
    ASSERT_EQ(write({{{30, 0}}}), 0);
    EXPECT_EQ(written(), std::string("pb\x0B\x00\x00\x00\x01\x00\x1E\x00\x01", 11));
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin");
}

TEST_F(WriteContracts, NewFileTakesTheUsualPermissions) {
    const mode_t mask = umask(022);
    const Status status = write({});
    // The mask belongs to the whole process, so it is put back before an ASSERT can leave the
    // test. With 022, the usual 0666 becomes 0644.
    umask(mask);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::filesystem::status(outputPath()).permissions(), std::filesystem::perms(0644));
}

TEST_F(WriteContracts, TargetThatCannotBeReplacedFailsWithTheReasonAndLeavesNoTemporaryFile) {
    std::filesystem::create_directory(outputPath());
    EXPECT_EQ(write({{{30, 0}}}), 2);
    EXPECT_EQ(printed, " Could not write file " + outputPath() + ": Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(outputPath()));
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin");
}

TEST_F(WriteContracts, MissingDirectoryFails) {
    const std::string path = (dir / "absent" / "contracts.bin").string();
    EXPECT_EQ(writeBuilt(path), 2);
    EXPECT_EQ(printed, " Could not write file " + path + ": No such file or directory\n");
}

TEST_F(WriteContracts, CountBeyondSixteenBitsFailsBeforeCreatingAnything) {
    // At 3 bytes each the contracts come to 196616 bytes with the header, well within 32 bits, so
    // only the count is over its limit.
    EXPECT_EQ(write(std::vector<Fields>(65536, Fields{{30, 0}})), 1);
    EXPECT_EQ(printed, " Too many contracts: 65536, at most 65535 fit\n");
    EXPECT_EQ(test::listDirectory(dir.path()), "");
}

TEST_F(WriteContracts, SixteenBitCountStillFits) {
    ASSERT_EQ(write(std::vector<Fields>(65535, Fields{{30, 0}})), 0);
    // 8 + 65535 * 3 = 196613 = 0x00030005.
    EXPECT_EQ(written()->substr(0, 8), std::string("pb\x05\x00\x03\x00\xFF\xFF", 8));
}

// Calls the check directly with sizes on both sides of the limit, which takes no 4 GiB of
// contracts.
TEST(HeaderLimits, SizeBeyondThirtyTwoBitsFails) {
    std::ostringstream out;
    EXPECT_EQ(checkHeaderLimits(1, 4294967295u, out), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(checkHeaderLimits(1, 4294967296u, out), 1);
    EXPECT_EQ(out.str(), " Contracts file too large: 4294967296 bytes, at most 4294967295 fit\n");
}

}  // namespace
}  // namespace ce
