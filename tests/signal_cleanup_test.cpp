// Ending signals while two replacement files are open, in a child process that holds their
// temporary files and runs on: a pair of signals sent back to back, the same one twice
// or two different ones, ends the child by one of them with no temporary file left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/files.h"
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

}  // namespace
}  // namespace ce
