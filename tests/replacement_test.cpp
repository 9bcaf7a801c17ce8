// How the real executables replace contracts.bin and contract-dump's output: the old file's
// permissions and group kept, links followed, special files written in place, and no
// temporary file left by a catchable signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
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

// The extended attributes of path, name by name (an ACL is system.posix_acl_access).
std::map<std::string, std::string> attributesOf(const fs::path& path) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t size = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = getxattr(path.c_str(), names + at, value, sizeof value);
        attributes[names + at] =
            std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    }
    return attributes;
}

// Runs a command that sets attributes; false, with a note, where the file system or the
// machine does not take them.
bool set(const std::vector<std::string>& command) {
    const test::ProcessResult run = test::runProcess(command);
    if (run.exitStatus != 0) {
        std::cout << "note: `" << command[0] << "` failed here (" << run.err
                  << "); the file system does not take ACLs or extended attributes\n";
    }
    return run.exitStatus == 0;
}

// The old file's ACL (a named user who may write) and an attribute of its own come over as
// they were, and so do the mode bits, whose group class is the ACL's mask.
TEST_F(Replacement, AclAndExtendedAttributesAreCarriedOver) {
    const fs::path old = dir / "contracts.bin";
    test::writeFile(old, "old");
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    if (!set({"setfacl", "-m", "u:1234:rw-", old.string()}) ||
        !set({"setfattr", "-n", "user.note", "-v", "x", old.string()})) {
        GTEST_SKIP() << "no ACLs or extended attributes here";
    }
    const auto before = attributesOf(old);
    ASSERT_TRUE(before.contains("system.posix_acl_access"));
    ASSERT_EQ(modeOf(old), 0660);

    EXPECT_EQ(encode(), 0);
    EXPECT_EQ(test::readFile(old), expected);
    EXPECT_EQ(attributesOf(old), before);
    EXPECT_EQ(modeOf(old), 0660);
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

// A new file takes its directory's default ACL; the old file had none, so neither does the
// file that replaces it.
TEST_F(Replacement, DirectorysDefaultAclDoesNotOpenAFileThatHadNone) {
    const fs::path old = dir / "contracts.bin";
    test::writeFile(old, "old");
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    if (!set({"setfacl", "-d", "-m", "u:1234:rw-", dir.path().string()})) {
        GTEST_SKIP() << "no default ACLs here";
    }
    EXPECT_EQ(encode(), 0);
    EXPECT_EQ(test::readFile(old), expected);
    EXPECT_FALSE(attributesOf(old).contains("system.posix_acl_access"));
    EXPECT_EQ(modeOf(old), 0640);
}

// setpriv's words for running a command as nobody, where this process may (as root); empty
// otherwise.
std::vector<std::string> asNobody() {
    if (geteuid() != 0 || test::runProcess({"setpriv", "--version"}).exitStatus != 0) {
        return {};
    }
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

// Runs the encoder on in.txt in dir, through prefix (empty: as this process's user).
test::ProcessResult encodeAs(const std::vector<std::string>& prefix, const fs::path& dir) {
    std::vector<std::string> command = prefix;
    command.push_back(CE_ENCODER_PATH);
    command.push_back((dir / "in.txt").string());
    return test::runProcess(command, {.workingDirectory = dir});
}

// A new contracts.bin is data: no set-id or sticky bit comes over, as root or as the owner
// (whose writes would clear them anyway).
TEST_F(Replacement, SetIdBitsAreNeverCarriedOver) {
    std::vector<std::vector<std::string>> runners = {{}};
    if (!asNobody().empty()) {
        runners.push_back(asNobody());
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    }
    for (const auto& runner : runners) {
        for (const mode_t mode : {04755, 02775, 06775, 07755, 01644}) {
            SCOPED_TRACE((runner.empty() ? "as this user, " : "as nobody, ") +
                         std::to_string(mode));
            const fs::path old = dir / "contracts.bin";
            test::writeFile(old, "old");
            if (!runner.empty()) {
                ASSERT_EQ(chown(old.c_str(), 65534, 65534), 0);
            }
            ASSERT_EQ(chmod(old.c_str(), mode), 0);
            EXPECT_EQ(encodeAs(runner, dir.path()).exitStatus, 0);
            EXPECT_EQ(modeOf(old), mode & 0777);
            EXPECT_EQ(test::readFile(old), expected);
        }
    }
}

// An attribute the process may read and may not set (a security label, as nobody): the run
// fails with the reason and the old file stays as it was, attribute and all.
TEST_F(Replacement, AttributeThatCannotBeSetFailsTheRunAndKeepsTheOldFile) {
    if (asNobody().empty()) {
        GTEST_SKIP() << "needs root, to label a file and run as nobody";
    }
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const fs::path old = dir / "contracts.bin";
    test::writeFile(old, "old");
    ASSERT_EQ(chown(old.c_str(), 65534, 65534), 0);
    if (!set({"setfattr", "-n", "security.test", "-v", "label", old.string()})) {
        GTEST_SKIP() << "no security attributes here";
    }
    const test::ProcessResult run = encodeAs(asNobody(), dir.path());
    EXPECT_EQ(run.out, encoderUnderTest().transcript(
                           (dir / "in.txt").string(),
                           {" Out file name : " + old.string(),
                            " Could not write file " + old.string() +
                                ": cannot keep security.test: Operation not permitted"},
                           false));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(test::readFile(old), "old");
    EXPECT_EQ(attributesOf(old).at("security.test"), "label");
    EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
}

// Each catchable ending signal, at ever later moments of a large run: the run ends by that
// signal, the old file stays byte for byte, and no temporary file is left. A run the signal
// ends has the new file exactly when it said " Done." first.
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
                EXPECT_EQ(left == newFile, run.out.find(" Done.") != std::string::npos) << run.out;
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
