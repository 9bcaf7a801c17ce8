// The tools in a console window, as a user at a terminal meets them (on Windows, Wine's
// console on a pseudo-terminal): Ctrl-C on either side of the replacement, keys typed during
// a run, the prompt and the command line, contract-dump in a window of its own, Hebrew
// text, and long runs of messages.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/model.h"
#include "support/process.h"
#include "support/terminal.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A list large enough that writing what is made of it takes a while.
std::u16string largeList() {
    std::u16string text;
    for (int c = 0; c < 20000; ++c) {
        text += u"כהן משה\r\n";
        for (int d = 0; d < 50; ++d) {
            text += static_cast<char16_t>(u'0' + d % 10);
            text += u"821-0051234 ש\"ח\r\n";
        }
    }
    return text;
}

// Whether directory holds a temporary file of target, the name plus a dot and more.
bool hasTemporaryOf(const fs::path& directory, const std::string& target) {
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with(target + ".")) {
            return true;
        }
    }
    return false;
}

// A program held (SIGSTOP) while keys go in, and let go (SIGCONT) a while later, so that it
// meets them at the moment it was held.
class Hold {
  public:
    // Holds program from now on; stoppedAlready when something else has stopped it.
    void start(pid_t program, bool stoppedAlready = false) {
        if (!stoppedAlready) {
            kill(program, SIGSTOP);
        }
        program_ = program;
        since_ = Clock::now();
    }

    bool started() const { return program_ > 0; }

    Clock::duration length() const { return Clock::now() - since_; }

    // Lets the program go once it has been held for at least wait; call it on every round.
    void releaseAfter(Clock::duration wait) {
        if (started() && !released_ && length() >= wait) {
            kill(program_, SIGCONT);
            released_ = true;
        }
    }

  private:
    pid_t program_ = -1;
    Clock::time_point since_;
    bool released_ = false;
};

struct WritingTool {
    const char* what;
    std::string program;
    std::vector<std::string> args;  // a name with a dot is a file in the scratch directory
    std::string target;             // the file it replaces
};

TEST(Console, CtrlCWhileWritingRemovesTheTemporaryFileAndKeepsTheOldOne) {
    const auto& tools = encoderUnderTest();
    const std::string list = test::ucs2File(largeList());
    const std::vector<WritingTool> writers = {
        {"contract-encoder", tools.encoder, {"list.txt"}, "contracts.bin"},
        {"contract-dump --ucs2", tools.dump, {"--ucs2", "back.txt", "big.bin"}, "back.txt"},
        {"contract-check --fix", tools.check, {"list.txt", "--fix", "fixed.txt"}, "fixed.txt"},
    };
    for (const WritingTool& writer : writers) {
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(std::string(writer.what) + ", run " + std::to_string(run));
            const test::ScratchDirectory dir;
            test::writeFile(dir / "list.txt", list);
            test::writeFile(dir / "big.bin", *test::modelContractsFile(largeList()));
            test::writeFile(dir / writer.target, "old");
            const std::string before = test::listDirectory(dir.path());
            std::vector<std::string> args;
            for (const std::string& arg : writer.args) {
                args.push_back(arg.find('.') == std::string::npos ? arg : tools.native(dir / arg));
            }

            // The program is held while the key goes in, so that it meets Ctrl-C with the
            // temporary file still open.
            Hold hold;
            const std::string shown = test::runOnTerminal(
                tools.command(args, writer.program),
                [&](const std::string&, int, pid_t program) -> std::string {
                    if (!hold.started() && hasTemporaryOf(dir.path(), writer.target)) {
                        hold.start(program);
                        return "\x03";
                    }
                    hold.releaseAfter(300ms);
                    return "";
                });
            EXPECT_TRUE(hold.started()) << "no temporary file appeared: " << shown;
            EXPECT_EQ(shown.find(" Done."), std::string::npos) << shown;
            EXPECT_EQ(test::readFile(dir / writer.target), "old");
            EXPECT_EQ(test::listDirectory(dir.path()), before);
        }
    }
}

// Holds a program for a while from the moment a file named target is renamed into
// directory, as a replacement puts its new file in place: a thread waits for the rename on
// inotify, stops the program, and lets it go again after holding.
class HoldAtRename {
  public:
    HoldAtRename(const fs::path& directory, std::string target, Clock::duration holding)
        : target_(std::move(target)),
          holding_(holding),
          events_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        inotify_add_watch(events_, directory.c_str(), IN_MOVED_TO);
    }
    ~HoldAtRename() {
        done_ = true;
        if (watcher_.joinable()) {
            watcher_.join();
        }
        close(events_);
    }
    HoldAtRename(const HoldAtRename&) = delete;
    HoldAtRename& operator=(const HoldAtRename&) = delete;

    // Begins to watch for program, once.
    void watch(pid_t program) {
        if (!watcher_.joinable()) {
            watcher_ = std::thread([this, program] { holdAtTheRename(program); });
        }
    }

    // How long the program has been held so far; zero until it is.
    Clock::duration heldFor() const {
        const Clock::rep since = since_;
        return since == 0 ? Clock::duration{}
                          : Clock::now() - Clock::time_point(Clock::duration(since));
    }

  private:
    void holdAtTheRename(pid_t program) {
        alignas(inotify_event) char buffer[4096];
        while (!done_ && !renamed(buffer, sizeof buffer)) {
        }
        if (done_) {
            return;
        }
        kill(program, SIGSTOP);
        since_ = Clock::now().time_since_epoch().count();
        while (!done_ && heldFor() < holding_) {
            std::this_thread::sleep_for(5ms);
        }
        kill(program, SIGCONT);
    }

    // Whether the events that came within a moment name the target.
    bool renamed(char* buffer, std::size_t size) const {
        pollfd fd{events_, POLLIN, 0};
        const ssize_t count = poll(&fd, 1, 20) > 0 ? read(events_, buffer, size) : 0;
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && target_ == event->name) {
                return true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        return false;
    }

    std::string target_;
    Clock::duration holding_;
    int events_;
    std::atomic<bool> done_{false};
    std::atomic<Clock::rep> since_{0};
    std::thread watcher_;
};

// Ctrl-C pressed the moment the new contracts.bin has taken the old one's place, before the
// run has said so: the run says " Done." and waits for its key, as for a run not stopped.
// A run held only once it had said so (a busy machine is slow to stop it) tells nothing of
// that moment, but it too must end with the new file and " Done.".
TEST(Console, CtrlCOnceTheNewFileIsInPlaceLetsTheRunSayDone) {
    const auto& tools = encoderUnderTest();
    const std::string list = test::ucs2File(largeList());
    const std::string newFile = *test::modelContractsFile(largeList());
    int heldBeforeDone = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const test::ScratchDirectory dir;
        test::writeFile(dir / "list.txt", list);
        test::writeFile(dir / "contracts.bin", "old");
        HoldAtRename renamed(dir.path(), "contracts.bin", 500ms);
        bool pressed = false;
        bool doneBeforeCtrlC = false;
        const test::TerminalRun shown = test::runOnTerminalToTheWait(
            tools.command({tools.native(dir / "list.txt")}),
            [&](const std::string& shownSoFar, int, pid_t program) -> std::string {
                renamed.watch(program);
                // What it wrote before it was held has reached the terminal by then.
                if (pressed || renamed.heldFor() < 200ms) {
                    return "";
                }
                doneBeforeCtrlC =
                    test::withoutEscapes(shownSoFar).find(" Done.") != std::string::npos;
                pressed = true;
                return "\x03";
            });
        EXPECT_NE(shown.shown.find(" Done.\n"), std::string::npos) << shown.shown;
        EXPECT_EQ(test::readFile(dir / "contracts.bin"), newFile);
        EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin list.txt");
        if (pressed && !doneBeforeCtrlC) {
            ++heldBeforeDone;
            EXPECT_TRUE(shown.waited) << shown.shown;
        }
    }
    EXPECT_GT(heldBeforeDone, 0);
}

// Keys typed while a large list is encoded (the program held meanwhile, so that they come
// during the run) answer nothing: the final wait waits for a key pressed once it shows,
// whether the list came as an argument or was typed at the prompt.
TEST(Console, KeysTypedDuringTheRunDoNotEndTheWait) {
    const auto& tools = encoderUnderTest();
    const std::string list = test::ucs2File(largeList());
    for (const bool prompted : {false, true}) {
        SCOPED_TRACE(prompted ? "the list typed at the prompt" : "the list as an argument");
        const test::ScratchDirectory dir;
        test::writeFile(dir / "list.txt", list);
        const std::string path = tools.native(dir / "list.txt");
        bool typedPath = !prompted;
        Hold hold;
        const test::TerminalRun run = test::runOnTerminalToTheWait(
            tools.command(prompted ? std::vector<std::string>{} : std::vector{path}),
            [&](const std::string& shown, int master, pid_t program) -> std::string {
                const std::string plain = test::withoutEscapes(shown);
                if (!typedPath) {
                    if (plain.find("Enter file name: ") == std::string::npos ||
                        (tools.windows && !test::readsKeys(master))) {
                        return "";
                    }
                    typedPath = true;
                    return path + "\r";
                }
                if (!hold.started() && plain.find(" Encoding ") != std::string::npos) {
                    hold.start(program);
                    return "a\r";
                }
                hold.releaseAfter(300ms);
                return "";
            });
        EXPECT_TRUE(hold.started()) << run.shown;
        EXPECT_NE(run.shown.find(" Done.\n"), std::string::npos) << run.shown;
        EXPECT_TRUE(run.waited) << run.shown;
    }
}

// A folder whose name has a space and Hebrew in it, holding the example as list.txt.
struct SpacedFolder {
    test::ScratchDirectory dir;
    fs::path folder = dir / "\u05DE\u05E9\u05D4 \u05DB\u05D4\u05DF";
    SpacedFolder() {
        fs::create_directory(folder);
        fs::copy_file(fs::path(CE_EXAMPLES_DIR) / "contracts.txt", folder / "list.txt");
    }
};

struct PromptCase {
    const char* what;
    std::string typed;      // LIST stands for the list's path
    std::string firstWord;  // the path taken, when the run cannot open it
};

TEST(Console, PromptSkipsEmptyLinesAndTakesAQuotedPath) {
    const auto& tools = encoderUnderTest();
    const std::string notice =
        " Only the first word was taken as the file name; put a path with spaces in quotes.";
    const std::vector<PromptCase> cases = {
        {"an empty line, then the path in quotes", "\r   \r\"LIST\"\r", ""},
        {"the path in quotes", "\"LIST\"\r", ""},
        {"the path without quotes", "LIST\r", "\u05DE\u05E9\u05D4"},
    };
    for (const PromptCase& prompt : cases) {
        SCOPED_TRACE(prompt.what);
        const SpacedFolder at;
        const std::string list = tools.native(at.folder / "list.txt");
        std::string typed = prompt.typed;
        typed.replace(typed.find("LIST"), 4, list);
        const std::string shown = test::runOnTerminal(tools.command({}), typed, tools.windows);

        const std::string taken = tools.native(at.dir / prompt.firstWord);
        if (prompt.firstWord.empty()) {
            EXPECT_NE(shown.find(" Encoding " + list + "..."), std::string::npos) << shown;
            EXPECT_NE(shown.find(" Done."), std::string::npos) << shown;
            EXPECT_EQ(shown.find(notice), std::string::npos) << shown;
            EXPECT_EQ(test::listDirectory(at.folder), "contracts.bin list.txt");
        } else {
            EXPECT_NE(shown.find(notice + "\n Encoding " + taken + "...\n Could not open file " +
                                 taken + "\n Encoding failed"),
                      std::string::npos)
                << shown;
            EXPECT_EQ(test::listDirectory(at.folder), "list.txt");
        }
    }
}

// An unquoted path with spaces comes as several arguments: the notice of the prompt says
// so, before the banner, and the run takes the first.
TEST(Console, UnquotedPathWithSpacesOnTheCommandLineGetsTheNotice) {
    const auto& tools = encoderUnderTest();
    const SpacedFolder at;
    const std::string list = tools.native(at.folder / "list.txt");
    const std::size_t space = list.find(' ');
    const std::string taken = list.substr(0, space);
    const std::string shown = test::runOnTerminal(tools.command({taken, list.substr(space + 1)}));
    EXPECT_NE(shown.find(" Only the first word was taken as the file name; put a path with "
                         "spaces in quotes.\n Encoding " +
                         taken + "...\n Could not open file " + taken + "\n Encoding failed"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find(" Encoding "), shown.find(" Encoding " + taken)) << shown;
    EXPECT_EQ(test::listDirectory(at.folder), "list.txt");
}

// contract-dump double-clicked says what to do, dropped on shows the contracts; either way
// its window of its own waits for a key. From a command prompt, and on Linux, it does not.
TEST(Console, ContractDumpInAWindowOfItsOwnSaysWhatToDoAndWaits) {
    const auto& tools = encoderUnderTest();
    const SpacedFolder at;
    ASSERT_EQ(tools.run({tools.native(at.folder / "list.txt")}, at.dir.path()).exitStatus, 0);
    const std::string bin = tools.native(at.folder / "contracts.bin");
    const std::string contracts =
        test::runProcess({CE_DUMP_PATH, (at.folder / "contracts.bin").string()}).out;
    std::vector<std::string> fromAPrompt = tools.launcher;
    if (tools.windows) {
        fromAPrompt.insert(fromAPrompt.end(), {"cmd", "/c"});
    }
    fromAPrompt.insert(fromAPrompt.end(), {tools.native(tools.dump), bin});
    const struct {
        const char* what;
        std::vector<std::string> command;
        std::string shown;
        bool waits;
    } cases[] = {
        {"double-clicked", tools.command({}, tools.dump),
         tools.windows ? "Drop a contracts.bin on contract-dump.exe to see what it holds.\n"
                       : "usage: contract-dump [--info] FILE",
         tools.windows},
        {"a contracts.bin dropped on it", tools.command({bin}, tools.dump), contracts,
         tools.windows},
        {"from a command prompt", fromAPrompt, contracts, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TerminalRun run = test::runOnTerminalToTheWait(
            c.command, [](const std::string&, int, pid_t) { return std::string(); });
        EXPECT_NE(run.shown.find(c.shown + (c.waits ? "Press any key" : "")), std::string::npos)
            << run.shown;
        EXPECT_EQ(run.shown.find("Press any key") != std::string::npos, c.waits) << run.shown;
        EXPECT_EQ(run.waited, c.waits) << run.shown;
    }
}

TEST(Console, ContractDumpAndCheckShowHebrewAsCharacters) {
    const auto& tools = encoderUnderTest();
    const SpacedFolder at;
    const std::string list = tools.native(at.folder / "list.txt");
    ASSERT_EQ(tools.run({list}, at.dir.path()).exitStatus, 0);

    const std::string dumped =
        test::runOnTerminal(tools.command({tools.native(at.folder / "contracts.bin")}, tools.dump));
    EXPECT_NE(dumped.find("\u05DB\u05D4\u05DF \u05DE\u05E9\u05D4\n4821-0051234 \u05E9\"\u05D7\n"),
              std::string::npos)
        << dumped;

    const std::string checked = test::runOnTerminal(tools.command({list}, tools.check));
    EXPECT_NE(checked.find(list + ": 5 contracts, 9 data lines, 0 errors, 0 warnings\n"),
              std::string::npos)
        << checked;
}

TEST(Console, ThousandsOfMessagesShowLineByLine) {
    const auto& tools = encoderUnderTest();
    const test::ScratchDirectory dir;
    test::writeFile(dir / "list.txt", test::ucs2File(u"\u05D0" + std::u16string(5000, u'A')));
    const std::string list = tools.native(dir / "list.txt");

    const std::string shown = test::runOnTerminal(tools.command({list}));
    std::string expected = " Encoding " + list + "...\n";
    for (int i = 0; i < 5000; ++i) {
        expected += "Unexpected wchar: 65\n";
    }
    expected += " Out file name : " + tools.native(dir / "contracts.bin") + "\n Done.\n";
    EXPECT_NE(shown.find(expected), std::string::npos) << shown.substr(0, 2000);
}

}  // namespace
}  // namespace ce
