// The final wait of the real executable: on a terminal one whole key ends it and the
// terminal comes back as it was; from a pipe it reads nothing at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/process.h"
#include "support/terminal.h"
#include "support/ucs2.h"

namespace ce {
namespace {

using test::encoderUnderTest;

TEST(KeyWait, FromAPipeReadsNothingSoTheScriptKeepsItsInput) {
    if (encoderUnderTest().windows) {
        GTEST_SKIP() << "the command processor's Pause reads its own way";
    }
    const test::ScratchDirectory dir;
    test::writeFile(dir / "in.txt", test::ucs2File(u"א"));
    const std::string script = "\"$0\" in.txt >/dev/null; cat";
    const test::ProcessResult run =
        test::runProcess({"sh", "-c", script, CE_ENCODER_PATH},
                         {.workingDirectory = dir.path(), .input = "abc\ndef\n"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "abc\ndef\n");
    EXPECT_EQ(test::readFile(dir / "contracts.bin").has_value(), true);
}

// The encoder on the slave side of a pseudo-terminal, which this test keeps open too, to
// see the terminal's settings and what is left in its input after the run.
class OnATerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (encoderUnderTest().windows) {
            GTEST_SKIP() << "POSIX terminals";
        }
        test::writeFile(dir / "in.txt", test::ucs2File(u"א"));
        const test::TerminalProcess started =
            test::startOnTerminal({CE_ENCODER_PATH, (dir / "in.txt").string()});
        ASSERT_GE(started.pid, 0);
        child = started.pid;
        master = started.master;
        slave = started.slave;
        before = started.before;
    }

    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) {
            close(master);
            close(slave);
        }
    }

    // Reads the terminal's output until the key prompt shows and the terminal is in
    // key-at-a-time mode.
    void awaitTheWait() {
        std::string shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (shown.find("Press any key to continue . . . ") == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << shown;
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 100) > 0) {
                char buffer[256];
                const ssize_t count = read(master, buffer, sizeof buffer);
                ASSERT_GT(count, 0);
                shown.append(buffer, static_cast<std::size_t>(count));
            }
        }
        awaitKeyAtATime();
    }

    // Waits until the terminal reads key by key again.
    void awaitKeyAtATime() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (termios now{}; tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON);) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "still a line at a time";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // What the terminal showed since it was last read.
    std::string shownSince() {
        std::string shown;
        char buffer[256];
        for (pollfd fd{master, POLLIN, 0}; poll(&fd, 1, 0) > 0;) {
            const ssize_t count = read(master, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            shown.append(buffer, static_cast<std::size_t>(count));
        }
        return shown;
    }

    // A case after the first one needs an encoder of its own at the wait.
    void startAgainIfEnded() {
        if (child < 0) {
            TearDown();
            SetUp();
        }
    }

    int waitForChild() {
        int status = 0;
        waitpid(child, &status, 0);
        child = -1;
        return status;
    }

    void expectTerminalAsBefore() {
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    }

    int pendingInput() const {
        int count = -1;
        ioctl(slave, FIONREAD, &count);
        return count;
    }

    test::ScratchDirectory dir;
    int master = -1;
    int slave = -1;
    termios before{};
    pid_t child = -1;
};

TEST_F(OnATerminal, OneWholeKeyEndsTheWaitAndNothingIsLeftOver) {
    const struct {
        const char* name;
        std::string key;
    } keys[] = {{"Letter", "x"},
                {"Enter", "\n"},
                {"ArrowUp", "\x1B[A"},
                {"FunctionKey", "\x1B[15~"},
                {"HebrewLetter", "\xD7\x90"},
                {"ThreeByteCharacter", "\xE2\x80\x93"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        startAgainIfEnded();
        awaitTheWait();
        ASSERT_EQ(write(master, k.key.data(), k.key.size()), static_cast<ssize_t>(k.key.size()));
        const int status = waitForChild();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        expectTerminalAsBefore();
        EXPECT_EQ(pendingInput(), 0);
    }
}

TEST_F(OnATerminal, CtrlCRestoresTheTerminalAndEndsTheProcessBySigint) {
    awaitTheWait();
    ASSERT_EQ(write(master, "\x03", 1), 1);
    const int status = waitForChild();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    expectTerminalAsBefore();
}

// Stopped at the wait and continued, as Ctrl-Z and fg do, after the shell has put back a
// line at a time with echo: the wait takes key-at-a-time mode again, and one key ends it.
TEST_F(OnATerminal, AfterStopAndContinueOneKeyStillEndsTheWait) {
    awaitTheWait();
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);
    ASSERT_EQ(kill(child, SIGCONT), 0);
    awaitKeyAtATime();
    static_cast<void>(shownSince());
    ASSERT_EQ(write(master, "x", 1), 1);
    status = waitForChild();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(shownSince().find('x'), std::string::npos) << "the key was echoed";
    expectTerminalAsBefore();
    EXPECT_EQ(pendingInput(), 0);
}

// Pairs of ending signals sent back to back at the wait, several times over: the process
// ends by one of them and the terminal is as it was.
TEST_F(OnATerminal, PairsOfSignalsRestoreTheTerminalAndEndTheProcess) {
    const int pairs[][2] = {
        {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP}, {SIGTERM, SIGHUP}};
    for (const auto& pair : pairs) {
        for (int run = 0; run < 50; ++run) {
            SCOPED_TRACE(std::string(strsignal(pair[0])) + ", then " + strsignal(pair[1]) +
                         ", run " + std::to_string(run));
            startAgainIfEnded();
            awaitTheWait();
            for (int i = 0; i < 8; ++i) {
                kill(child, pair[0]);
                kill(child, pair[1]);
            }
            const int status = waitForChild();
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_TRUE(WTERMSIG(status) == pair[0] || WTERMSIG(status) == pair[1]);
            expectTerminalAsBefore();
        }
    }
}

}  // namespace
}  // namespace ce
