/*
 * Starts a child with its output on pipes, gathers both streams until they close, then reaps it.
 * The parent drains the two pipes in one poll loop, since reading one to its end first could leave
 * the child blocked on the other. The same loop keeps the clock for a timed signal. The child goes
 * through startChild, which wires descriptors and sets limits, into execute.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ce::test {

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

[[noreturn]] void startChild(const std::vector<std::string>& argv, const ProcessOptions& options,
                             int inRead, int outWrite, int errWrite) {
    // dup2 clears close-on-exec on the copy, so the standard descriptors outlive exec while the
    // pipe ends themselves close.
    if (inRead >= 0) {
        dup2(inRead, STDIN_FILENO);
    } else {
        close(STDIN_FILENO);
    }
    dup2(outWrite, STDOUT_FILENO);
    dup2(errWrite, STDERR_FILENO);
    if (chdir(options.workingDirectory.c_str()) != 0) {
        _exit(126);
    }
    if (options.fileSizeLimit) {
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ would end the program; ignored, which exec preserves, a write past
        // the limit fails with EFBIG instead.
        signal(SIGXFSZ, SIG_IGN);
    }
    if (options.memoryLimit) {
        const rlimit limit{*options.memoryLimit, *options.memoryLimit};
        setrlimit(RLIMIT_AS, &limit);
    }
    execute(argv);
}

}  // namespace

void execute(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    int in[2] = {-1, -1};
    int out[2];
    int err[2];
    check(pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0, "pipe");
    if (options.input) {
        check(pipe2(in, O_CLOEXEC) == 0, "pipe");
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        startChild(argv, options, in[0], out[1], err[1]);
    }
    // While the parent held a write end, read would never return 0 and the loop below would not
    // end.
    close(out[1]);
    close(err[1]);
    if (options.input) {
        close(in[0]);
        // Small inputs only: they fit in the pipe, so writing them first cannot block.
        const std::string& bytes = *options.input;
        check(write(in[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
              "write to child");
        close(in[1]);
    }

    ProcessResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool signalled = false;
    while (open > 0) {
        int timeout = -1;
        if (options.signalAfter && !signalled) {
            const auto left = *options.signalAfter - (std::chrono::steady_clock::now() - started);
            // Whole milliseconds, rounded down: with 400 microseconds left poll gets 0 and the
            // loop spins until left is spent, so the signal never goes out early.
            timeout = static_cast<int>(std::max<long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
            if (left <= std::chrono::microseconds(0)) {
                // The child is reaped only after the loop, so pid still names it even if it has
                // already ended.
                kill(pid, options.signal);
                signalled = true;
                continue;
            }
        }
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        check(ready >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            // Tests all of revents, since a closed pipe may report only POLLHUP and still needs
            // the read that returns 0.
            if (fds[i].fd >= 0 && fds[i].revents) {
                char buffer[4096];
                const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
                if (count > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(count));
                } else if (count == 0 || errno != EINTR) {
                    close(fds[i].fd);
                    // poll skips negative descriptors.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Whichever way it ended, the other field keeps its default: exitStatus -1 or signal 0.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace ce::test
