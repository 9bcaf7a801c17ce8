#include "support/terminal.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "support/process.h"

namespace ce::test {

TerminalProcess startOnTerminal(const std::vector<std::string>& argv) {
    TerminalProcess process;
    if (openpty(&process.master, &process.slave, nullptr, nullptr, nullptr) != 0 ||
        tcgetattr(process.slave, &process.before) != 0) {
        return process;
    }
    process.pid = fork();
    if (process.pid == 0) {
        setsid();
        ioctl(process.slave, TIOCSCTTY, 0);
        dup2(process.slave, STDIN_FILENO);
        dup2(process.slave, STDOUT_FILENO);
        dup2(process.slave, STDERR_FILENO);
        execute(argv);
    }
    return process;
}

}  // namespace ce::test
