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
#include <iterator>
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

    // The bytes that text, given as UTF-8, is shown as in a redirected transcript: itself on
    // Linux; on Windows its characters in code page 1252, the default of the Wine suite, with
    // a ? for each UTF-16 unit the code page lacks.
    std::string shownAs(const std::string& text) const {
        if (!windows) {
            return text;
        }
        // Code page 1252 from 80 to 9F; from A0 to FF it is Latin-1.
        static constexpr char16_t high[32] = {
            0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
        std::string shown;
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            char32_t c = length == 1 ? lead : lead & (0x7F >> length);
            for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
                c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            i += length;
            const auto* in = std::find(std::begin(high), std::end(high), c);
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                shown += static_cast<char>(c);
            } else if (c > 0 && in != std::end(high)) {
                shown += static_cast<char>(0x80 + (in - std::begin(high)));
            } else {
                shown += length == 4 ? "??" : "?";
            }
        }
        return shown;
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

    // The command line of program with args for sh, each word quoted, to add redirections to.
    std::string shellCommand(const std::vector<std::string>& args,
                             const std::string& program) const {
        std::string line = "exec";
        for (const std::string& word : command(args, program)) {
            line += " '" + word + "'";
        }
        return line;
    }

    // program with args, its standard output redirected (">>l.txt") by the platform's shell:
    // on Windows the command processor, which hands the program a handle of the file itself.
    std::vector<std::string> redirected(const std::vector<std::string>& args,
                                        const std::string& program,
                                        const std::string& redirection) const {
        if (!windows) {
            return {"sh", "-c", shellCommand(args, program) + " " + redirection};
        }
        std::string line = native(program);
        for (const std::string& word : args) {
            line += " " + word;
        }
        std::vector<std::string> argv = launcher;
        argv.insert(argv.end(), {"cmd", "/c", line + " " + redirection});
        return argv;
    }

    // lines, each ended as the platform ends lines on standard output; redirected, the tools'
    // own text is UTF-8 on every platform.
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
