// Ending signals while two replacement files are open, in a child process that holds their
// temporary files and runs on: a pair of signals sent back to back, the same one twice
// or two different ones, ends the child by one of them with no temporary file left. And
// each ending signal on either side of the rename, in a run that says what it left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "support/files.h"
#include "system/finish_once_replaced.h"
#include "system/replacement_file.h"

namespace ce {
namespace {

// How many times each pair is sent, back to back.
constexpr int pairsSent = 8;

struct SignalPair {
    int first;
    int second;
};

// Forks a child that opens replacements of both targets, writes into them and says so on a
// pipe, then runs on; once it has said so, sends the pair. Returns the child's status.
int signalWhileOpen(const std::string& target, const std::string& other, SignalPair pair) {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const rlimit noCore{0, 0};  // SIGQUIT would dump one
        setrlimit(RLIMIT_CORE, &noCore);
        ReplacementFile file;
        ReplacementFile otherFile;
        const Code bytes[] = {'n', 'e', 'w'};
        if (!file.open(target) || !file.write(bytes, sizeof bytes) || !otherFile.open(other) ||
            write(ready[1], "!", 1) != 1) {
            _exit(2);
        }
        // Running, not asleep: a signal reaches it at once, and the next one lands while
        // the handler runs.
        for (volatile bool waiting = true; waiting;) {
        }
    }
    close(ready[1]);
    char said = 0;
    const bool started = child > 0 && read(ready[0], &said, 1) == 1;
    close(ready[0]);
    for (int i = 0; started && i < pairsSent; ++i) {
        kill(child, pair.first);
        kill(child, pair.second);
    }
    int status = -1;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return started ? status : -1;
}

TEST(SignalCleanup, PairsOfSignalsEndTheProcessAndLeaveNoTemporaryFile) {
    const SignalPair pairs[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT},  {SIGHUP, SIGHUP},
                                {SIGTERM, SIGINT},  {SIGINT, SIGHUP},  {SIGHUP, SIGTERM},
                                {SIGQUIT, SIGQUIT}, {SIGPIPE, SIGPIPE}};
    constexpr int runsPerPair = 100;
    const test::ScratchDirectory dir;
    for (const SignalPair& pair : pairs) {
        for (int run = 0; run < runsPerPair; ++run) {
            SCOPED_TRACE(std::string(strsignal(pair.first)) + ", then " + strsignal(pair.second) +
                         ", run " + std::to_string(run));
            test::writeFile(dir / "contracts.bin", "old");
            const int status = signalWhileOpen((dir / "contracts.bin").string(),
                                               (dir / "fixed.txt").string(), pair);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            // Two that are both waiting come in the order of their numbers.
            ASSERT_TRUE(WTERMSIG(status) == pair.first || WTERMSIG(status) == pair.second);
            ASSERT_EQ(test::listDirectory(dir.path()), "contracts.bin");
            ASSERT_EQ(test::readFile(dir / "contracts.bin"), "old");
        }
    }
}

// When a child that replaces a file sends itself a signal.
enum class Moment { beforeCommit, afterCommit, whileAnotherIsWritten };

struct MomentCase {
    const char* what;
    Moment moment;
    bool finishing;      // the child runs inside a FinishOnceReplaced
    bool goesOn;         // ... and then gets past the signal and exits with 0
    const char* target;  // what is left in the target
};

// Forks a child that replaces target (and, for whileAnotherIsWritten, then begins to replace
// other) and raises signalNumber at the case's moment. Returns the child's status.
int signalAt(const test::ScratchDirectory& dir, const MomentCase& c, int signalNumber) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::optional<FinishOnceReplaced> finish;
        if (c.finishing) {
            finish.emplace();
        }
        ReplacementFile file;
        ReplacementFile other;
        const Code bytes[] = {'n', 'e', 'w'};
        if (!file.open((dir / "contracts.bin").string()) || !file.write(bytes, sizeof bytes)) {
            _exit(2);
        }
        if (c.moment == Moment::beforeCommit) {
            raise(signalNumber);
        }
        if (!file.commit()) {
            _exit(2);
        }
        if (c.moment == Moment::whileAnotherIsWritten &&
            !(other.open((dir / "other.txt").string()) && other.write(bytes, sizeof bytes))) {
            _exit(2);
        }
        raise(signalNumber);
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

TEST(SignalCleanup, OnceTheNewFileIsInPlaceARunThatSaysSoGoesOn) {
    const MomentCase cases[] = {
        {"before the rename", Moment::beforeCommit, true, false, "old"},
        {"after the rename", Moment::afterCommit, true, true, "new"},
        {"after the rename, while another file is written", Moment::whileAnotherIsWritten, true,
         false, "new"},
        {"after the rename, in a run that says nothing of it", Moment::afterCommit, false, false,
         "new"},
    };
    const test::ScratchDirectory dir;
    for (const MomentCase& c : cases) {
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
            SCOPED_TRACE(std::string(c.what) + ", " + strsignal(signalNumber));
            test::writeFile(dir / "contracts.bin", "old");
            test::writeFile(dir / "other.txt", "other");
            const int status = signalAt(dir, c, signalNumber);
            if (c.goesOn) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
            }
            EXPECT_EQ(test::readFile(dir / "contracts.bin"), c.target);
            EXPECT_EQ(test::readFile(dir / "other.txt"), "other");
            EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin other.txt");
        }
    }
}

}  // namespace
}  // namespace ce
