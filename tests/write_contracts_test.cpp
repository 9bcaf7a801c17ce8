#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "output/contracts_file.h"
#include "support/capture.h"
#include "support/files.h"

namespace ce {
namespace {

class WriteContracts : public testing::Test {
  protected:
    Status write(const std::vector<Contract>& contracts) {
        test::CapturedOutput out;
        ContractEncoder encoder;
        const Status status = encoder.writeContracts(contracts, outputPath());
        printed = out.text();
        return status;
    }
    std::string outputPath() const { return (dir / "contracts.bin").string(); }
    std::optional<std::string> written() const { return test::readFile(outputPath()); }

    test::ScratchDirectory dir;
    std::string printed;
};

TEST_F(WriteContracts, WorkedExample) {
    ASSERT_EQ(write({{{30, 31, 32, 0}, {{10, 11, 0}}}}), 0);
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
    std::vector<Contract> contracts(300, Contract{CodeString(1000, 30), {}});
    for (Contract& contract : contracts) {
        contract.name.push_back(0x00);
    }
    ASSERT_EQ(write(contracts), 0);
    const std::string file = *written();
    EXPECT_EQ(file.size(), 300608u);
    EXPECT_EQ(file.substr(0, 8), std::string("pb\x40\x96\x04\x00\x2C\x01", 8));
    EXPECT_EQ(file.substr(8 + 1000, 2), std::string("\x00\x01", 2));
    EXPECT_EQ(file.back(), '\x01');
}

TEST_F(WriteContracts, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    test::writeFile(outputPath(), std::string(100, 'o'));
    ASSERT_EQ(write({{{30, 0}, {}}}), 0);
    EXPECT_EQ(written(), std::string("pb\x0B\x00\x00\x00\x01\x00\x1E\x00\x01", 11));
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin");
}

TEST_F(WriteContracts, NewFileTakesTheUsualPermissions) {
    const mode_t mask = umask(022);
    ASSERT_EQ(write({}), 0);
    umask(mask);
    EXPECT_EQ(std::filesystem::status(outputPath()).permissions(), std::filesystem::perms(0644));
}

TEST_F(WriteContracts, TargetThatCannotBeReplacedFailsAndLeavesNoTemporaryFile) {
    std::filesystem::create_directory(outputPath());
    EXPECT_EQ(write({{{30, 0}, {}}}), 1);
    EXPECT_EQ(printed, " Could not write file " + outputPath() + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(outputPath()));
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin");
}

TEST_F(WriteContracts, MissingDirectoryFails) {
    test::CapturedOutput out;
    ContractEncoder encoder;
    const std::string path = (dir / "absent" / "contracts.bin").string();
    EXPECT_EQ(encoder.writeContracts({}, path), 1);
    EXPECT_EQ(out.text(), " Could not write file " + path + "\n");
}

TEST_F(WriteContracts, CountBeyondSixteenBitsFailsBeforeCreatingAnything) {
    std::vector<Contract> contracts(65536, Contract{{30, 0}, {}});
    EXPECT_EQ(write(contracts), 1);
    EXPECT_EQ(printed, " Too many contracts: 65536, at most 65535 fit\n");
    EXPECT_EQ(test::listDirectory(dir.path()), "");
}

TEST_F(WriteContracts, SixteenBitCountStillFits) {
    std::vector<Contract> contracts(65535, Contract{{30, 0}, {}});
    ASSERT_EQ(write(contracts), 0);
    EXPECT_EQ(written()->substr(0, 8), std::string("pb\x05\x00\x03\x00\xFF\xFF", 8));
}

TEST(HeaderLimits, SizeBeyondThirtyTwoBitsFails) {
    test::CapturedOutput out;
    EXPECT_EQ(checkHeaderLimits(1, 4294967295u), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(checkHeaderLimits(1, 4294967296u), 1);
    EXPECT_EQ(out.text(), " Contracts file too large: 4294967296 bytes, at most 4294967295 fit\n");
}

}  // namespace
}  // namespace ce
