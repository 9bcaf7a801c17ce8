// How the real executables replace contracts.bin and contract-dump's output: the old file's
// permissions and group kept, links followed, special files written in place, and no
// temporary file left by a catchable signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/model.h"
#include "support/process.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;

const std::u16string list = u"כהן משה\r\n4821-0051234\r\nלוי\r\n";

class Replacement : public testing::Test {
  protected:
    void SetUp() override {
        if (encoderUnderTest().windows) {
            GTEST_SKIP() << "POSIX file modes, owners, links, signals and special files";
        }
        test::writeFile(dir / "in.txt", test::ucs2File(list));
    }

    // Encodes in.txt; returns the exit status.
    int encode() {
        return encoderUnderTest().run({(dir / "in.txt").string()}, dir.path()).exitStatus;
    }

    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    test::ScratchDirectory dir;
    const std::string expected = *test::modelContractsFile(list);
};

TEST_F(Replacement, OldFilesPermissionBitsAreKept) {
    for (const mode_t mode : {0600, 0640, 0444, 0604}) {
        SCOPED_TRACE(std::to_string(mode));
        test::writeFile(dir / "contracts.bin", "old");
        ASSERT_EQ(chmod((dir / "contracts.bin").c_str(), mode), 0);
        EXPECT_EQ(encode(), 0);
        EXPECT_EQ(modeOf(dir / "contracts.bin"), mode);
        EXPECT_EQ(test::readFile(dir / "contracts.bin"), expected);
        EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
    }
}

TEST_F(Replacement, OldFilesGroupIsKeptWhereTheProcessMaySetIt) {
    gid_t other = getegid();
    if (geteuid() == 0) {
        other = getegid() + 4242;
    } else {
        gid_t groups[64];
        const int count = getgroups(64, groups);
        for (int i = 0; i < count && other == getegid(); ++i) {
            other = groups[i];
        }
    }
    if (other == getegid()) {
        GTEST_SKIP() << "this user belongs to no second group";
    }
    test::writeFile(dir / "contracts.bin", "old");
    ASSERT_EQ(chown((dir / "contracts.bin").c_str(), static_cast<uid_t>(-1), other), 0);
    EXPECT_EQ(encode(), 0);
    struct stat info {};
    ASSERT_EQ(stat((dir / "contracts.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, other);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), expected);
}

TEST_F(Replacement, NewFileTakesTheUmask) {
    EXPECT_EQ(encode(), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(modeOf(dir / "contracts.bin"), 0666 & ~mask);
}

struct LinkCase {
    const char* name;
    const char* link;   // what contracts.bin points to
    bool targetExists;  // whether reader/contracts.bin is there before the run
};

TEST_F(Replacement, SymbolicLinksStayLinksAndTheirTargetIsReplaced) {
    const LinkCase cases[] = {
        {"Relative", "reader/contracts.bin", true},
        {"Absolute", nullptr, true},
        {"Dangling", "reader/contracts.bin", false},
        {"ChainOfTwo", "hop", true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "reader");
        fs::remove(dir / "contracts.bin");
        fs::remove(dir / "hop");
        fs::create_directory(dir / "reader");
        if (c.targetExists) {
            test::writeFile(dir / "reader" / "contracts.bin", "old");
        }
        const fs::path target = dir / "reader" / "contracts.bin";
        if (std::string(c.name) == "ChainOfTwo") {
            fs::create_symlink("reader/contracts.bin", dir / "hop");
        }
        fs::create_symlink(c.link ? fs::path(c.link) : target, dir / "contracts.bin");

        EXPECT_EQ(encode(), 0);
        EXPECT_TRUE(fs::is_symlink(dir / "contracts.bin"));
        EXPECT_EQ(test::readFile(target), expected);
        EXPECT_EQ(test::listDirectory(dir / "reader"), "contracts.bin");
    }
}

TEST_F(Replacement, HardLinkedFileIsReplacedAndItsOtherNameKeepsTheOldContent) {
    test::writeFile(dir / "contracts.bin", "old");
    fs::create_hard_link(dir / "contracts.bin", dir / "other-name.bin");
    EXPECT_EQ(encode(), 0);
    EXPECT_EQ(test::readFile(dir / "contracts.bin"), expected);
    EXPECT_EQ(test::readFile(dir / "other-name.bin"), "old");
}

// Each catchable ending signal, at ever later moments of a large run: the run ends by that
// signal, the old file stays byte for byte, and no temporary file is left.
TEST_F(Replacement, CatchableSignalsRemoveTheTemporaryFile) {
    std::u16string large;
    for (int c = 0; c < 3000; ++c) {
        large += u"שם " + std::u16string(1, static_cast<char16_t>(u'א' + c % 22)) + u"\r\n";
        for (int d = 0; d < 40; ++d) {
            large += u"4821-0051234 ש\"ח\r\n";
        }
    }
    test::writeFile(dir / "in.txt", test::ucs2File(large));
    const std::string newFile = *test::modelContractsFile(large);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(encode(), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);

    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        int endedBySignal = 0;
        for (int step = 1; step <= 12; ++step) {
            SCOPED_TRACE(std::string(strsignal(signalNumber)) + " at " + std::to_string(step) +
                         "/12");
            test::writeFile(dir / "contracts.bin", "old");
            const test::ProcessResult run =
                encoderUnderTest().run({(dir / "in.txt").string()}, dir.path(),
                                       {.signalAfter = whole * step / 12, .signal = signalNumber});
            const std::string left = test::readFile(dir / "contracts.bin").value_or("(none)");
            if (run.signal != 0) {
                ++endedBySignal;
                EXPECT_EQ(run.signal, signalNumber);
                EXPECT_TRUE(left == "old" || left == newFile) << left.size() << " bytes";
            } else {
                EXPECT_EQ(run.exitStatus, 0);
                EXPECT_EQ(left, newFile);
            }
            EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
        }
        EXPECT_GT(endedBySignal, 0) << strsignal(signalNumber);
    }
}

// contract-dump --ucs2 writes into what is not a regular file, and - is standard output.
class DumpOutput : public Replacement {
  protected:
    void SetUp() override {
        Replacement::SetUp();
        if (!IsSkipped()) {
            ASSERT_EQ(encode(), 0);
        }
    }

    test::ProcessResult dumpTo(const std::string& out) {
        return test::runProcess({CE_DUMP_PATH, "--ucs2", out, (dir / "contracts.bin").string()});
    }

    // --ucs2 writes CRLF line ends: this list comes back as it was.
    const std::string ucs2 = test::ucs2File(list);
};

TEST_F(DumpOutput, DashIsStandardOutput) {
    const test::ProcessResult run = dumpTo("-");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, ucs2);
    EXPECT_EQ(run.err, "");
}

TEST_F(DumpOutput, FifoIsWrittenInPlaceWhileItIsRead) {
    const fs::path fifo = dir / "list.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    });
    const test::ProcessResult run = dumpTo(fifo.string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(reader.get(), ucs2);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt list.fifo");
}

TEST_F(DumpOutput, DeviceStaysADevice) {
    const fs::path link = dir / "null-link";
    fs::create_symlink("/dev/null", link);
    for (const std::string& out : {std::string("/dev/null"), link.string()}) {
        SCOPED_TRACE(out);
        EXPECT_EQ(dumpTo(out).exitStatus, 0);
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(DumpOutput, FullDeviceFailsWithTheReason) {
    const test::ProcessResult run = dumpTo("/dev/full");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "contract-dump: cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace ce
