// The encoder executable that end-to-end tests run, and the conventions of its platform.
//
// By default the native build. CE_E2E_ENCODER (with CE_E2E_DUMP and CE_E2E_CHECK for the
// other tools) and CE_E2E_LAUNCHER run another build, such as the Windows one under Wine;
// CE_E2E_WINDOWS=1 then expects drive paths, CRLF line ends and the command processor's pause
// prompt, given in CE_E2E_PAUSE_PROMPT.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sanitized.h"

namespace ce::test {

namespace fs = std::filesystem;

inline std::string environment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The build under test and the conventions of its platform.
struct EncoderUnderTest {
    std::vector<std::string> launcher;
    std::string encoder = environment("CE_E2E_ENCODER", CE_ENCODER_PATH);
    // The other tools of the same build.
    std::string dump = environment("CE_E2E_DUMP", CE_DUMP_PATH);
    std::string check = environment("CE_E2E_CHECK", CE_CHECK_PATH);
    bool windows = environment("CE_E2E_WINDOWS", "0") == "1";
    std::string newline = windows ? "\r\n" : "\n";
    // Why a directory in the way of contracts.bin cannot be replaced, in the platform's words.
    std::string directoryInTheWay = windows ? "Permission denied" : "Is a directory";
    std::string pausePrompt =
        environment("CE_E2E_PAUSE_PROMPT", "Press any key to continue . . . \n");

    EncoderUnderTest() {
        std::istringstream words(environment("CE_E2E_LAUNCHER", ""));
        for (std::string word; words >> word;) {
            launcher.push_back(word);
        }
    }

    // path as the user of this platform types it.
    std::string native(const fs::path& path) const {
        if (!windows) {
            return path.string();
        }
        std::string text = "Z:" + path.string();
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    }

    // Runs the encoder with args in directory, as options say otherwise.
    ProcessResult run(const std::vector<std::string>& args, const fs::path& directory,
                      ProcessOptions options = {}) const {
        options.workingDirectory = directory;
        return runProcess(command(args), options);
    }

    // Runs program, one of the tools, with args in directory.
    ProcessResult runTool(const std::string& program, const std::vector<std::string>& args,
                          const fs::path& directory, ProcessOptions options = {}) const {
        options.workingDirectory = directory;
        return runProcess(command(args, program), options);
    }

    std::vector<std::string> command(const std::vector<std::string>& args) const {
        return command(args, encoder);
    }

    std::vector<std::string> command(const std::vector<std::string>& args,
                                     const std::string& program) const {
        std::vector<std::string> argv = launcher;
        argv.push_back(program);
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // lines, each ended as the platform ends lines on standard output.
    std::string text(const std::vector<std::string>& lines) const {
        std::string joined;
        for (const std::string& line : lines) {
            joined += line + newline;
        }
        return joined;
    }

    // The console output of a run: the banner for inputShown, the messages, the outcome,
    // the empty line and the pause.
    std::string transcript(const std::string& inputShown, const std::vector<std::string>& messages,
                           bool done, const std::string& before = "") const {
        std::string text = before + " Encoding " + inputShown + "..." + newline;
        for (const std::string& message : messages) {
            text += message + newline;
        }
        text += (done ? " Done." : " Encoding failed") + newline + newline + " " + pausePrompt;
        return text;
    }
};

inline const EncoderUnderTest& encoderUnderTest() {
    static const EncoderUnderTest instance;
    return instance;
}

}  // namespace ce::test
