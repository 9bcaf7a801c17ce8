#include "app/console.h"

#include <algorithm>
#include <istream>
#include <string>
#include <string_view>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "system/console_text.h"
#include "system/finish_once_replaced.h"
#include "system/key_wait.h"

namespace ce {

namespace {

// What separates words at the prompt, as the standard streams read them.
constexpr std::string_view whitespace = " \t\n\v\f\r";

struct TypedPath {
    std::string path;
    bool moreWords = false;  // text that is not the path followed it, on its line or as arguments
};

// The path in a line typed at the prompt: when it begins with a quote, what stands up to the
// next quote, spaces included, as Explorer's "Copy as path" gives it; otherwise its first
// word. Text after the closing quote is left out like a second word.
TypedPath typedPath(std::string_view line) {
    const std::size_t first = line.find_first_not_of(whitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    const bool quoted = line[first] == '"';
    const std::size_t start = quoted ? first + 1 : first;
    const std::size_t end = std::min(
        quoted ? line.find('"', start) : line.find_first_of(whitespace, start), line.size());
    // Past the closing quote; past the line's end when there is none.
    const std::size_t rest = quoted ? end + 1 : end;
    return {std::string(line.substr(start, end - start)),
            line.find_first_not_of(whitespace, rest) != std::string_view::npos};
}

// Reads the path from the prompt. Empty lines do not end the read.
TypedPath readTypedPath(std::istream& in) {
    std::string line;
    while (readLine(in, line) && line.find_first_not_of(whitespace) == std::string::npos) {
    }
    return typedPath(line);
}

}  // namespace

int runConsole(int argc, const char* const argv[], std::istream& in, std::ostream& out,
               EndOfRun end) {
    ContractEncoder encoder(out);
    TypedPath input;
    if (argc >= 2) {
        // A path with spaces, unquoted, comes as several arguments; only the first is taken.
        input = {argv[1], argc > 2};
    } else {
        out << message::prompt << std::flush;
        input = readTypedPath(in);
    }
    const std::string& inputPath = input.path;
    if (input.moreWords) {
        out << message::onlyFirstWord;
        lineEnd(out);
    }
    out << shown(message::encoding(inputPath));
    lineEnd(out);

    // Once contracts.bin is replaced, Ctrl-C lets the run say " Done.", as the disk does, and
    // wait as always; on Windows it may reach the process only after " Done." shows.
    const FinishOnceReplaced finish;
    const Status status = encoder.encodeFile(inputPath);
    out << (status > 0 ? message::failed : message::done);
    lineEnd(out);
    lineEnd(out);
    if (end == EndOfRun::keyWait) {
        out << " ";
        waitForKey(out);
    }
    return status;
}

}  // namespace ce
