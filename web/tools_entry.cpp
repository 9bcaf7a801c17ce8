// The page's way into the tools: runs contract-encoder, contract-check or contract-dump on
// files of the in-memory file system with an argument vector, as their command lines would,
// and keeps what they printed for the page to read back as bytes. It also answers what the
// page would otherwise have to know of the tools' rules: which line is a data line, which
// file is a contracts file, how a list reads as lines and what --fix changed in them.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "check/contract_check.h"
#include "contracts/line_class.h"
#include "dump/contract_dump.h"
#include "format/contracts_format.h"
#include "list_lines.h"
#include "office/office_file.h"
#include "reading/list_text.h"
#include "repair/catalog.h"
#include "system/native_path.h"

namespace {

std::string printed;
std::string complaints;

// Runs tool ("contract-encoder", "contract-check" or "contract-dump") with args after its
// name and returns its exit status; 2 for a tool it does not know.
int run(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<const char*> argv{tool.c_str()};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    std::ostringstream out;
    std::ostringstream err;
    // Whatever a stage writes to the standard streams themselves lands in the same place.
    std::streambuf* const savedOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const savedErr = std::cerr.rdbuf(err.rdbuf());
    std::istringstream noInput;
    int status = 2;
    if (tool == "contract-encoder") {
        // No one can press a key on the page: the run ends with its outcome.
        status = ce::runConsole(argc, argv.data(), noInput, out, ce::EndOfRun::noWait);
    } else if (tool == "contract-check") {
        status = ce::runCheck(argc, argv.data(), out, err);
    } else if (tool == "contract-dump") {
        status = ce::runDump(argc, argv.data(), out, err);
    }
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    printed = out.str();
    complaints = err.str();
    return status;
}

// The last run's standard output and error, as views the page copies before the next run.
emscripten::val output() {
    return emscripten::val(emscripten::typed_memory_view(printed.size(), printed.data()));
}
emscripten::val errors() {
    return emscripten::val(emscripten::typed_memory_view(complaints.size(), complaints.data()));
}

// Whether line, a line of contract-dump's text, is a data line as the encoder classes it.
bool isDataLine(const std::u16string& line) {
    const std::array<ce::Code, 1> first = {line.empty() ? ce::Code{} : ce::codeOf(line.front())};
    return ce::isDataLine(std::span<const ce::Code>(first).first(line.empty() ? 0 : 1));
}

// Whether the file at path begins as a contracts file does.
bool startsAsContracts(const std::string& path) {
    std::ifstream in(ce::nativePath(path), std::ios::binary);
    std::array<char, ce::magic.size()> start{};
    in.read(start.data(), start.size());
    return in &&
           std::equal(start.begin(), start.end(), ce::magic.begin(),
                      [](char byte, ce::Code code) { return static_cast<ce::Code>(byte) == code; });
}

// Whether the file at path begins as an Office file does (.xlsx, .ods, .docx, .odt, or an
// old or encrypted one): the encoder reads it only as the list --fix writes from it.
bool startsAsOfficeFile(const std::string& path) {
    std::ifstream in(ce::nativePath(path), std::ios::binary);
    std::array<char, 8> start{};
    in.read(start.data(), start.size());
    return ce::isOfficeFile({reinterpret_cast<const unsigned char*>(start.data()),
                             static_cast<std::size_t>(in.gcount())});
}

emscripten::val textOf(std::u32string_view text) {
    return emscripten::val(ce::utf16Of(text));
}

// The lines of the list at path numbered in numbers, an array: a Map from number to text.
// encoding is the name of the one contract-check read the list in, which is then not found
// again, or empty.
emscripten::val listLines(const std::string& path, const emscripten::val& numbers,
                          const std::string& encoding) {
    std::set<std::uint64_t> wanted;
    for (const double number : emscripten::vecFromJSArray<double>(numbers)) {
        wanted.insert(static_cast<std::uint64_t>(number));
    }
    emscripten::val lines = emscripten::val::global("Map").new_();
    for (const auto& [number, text] : ce::linesOf(path, wanted, ce::encodingNamed(encoding))) {
        lines.call<void>("set", static_cast<double>(number), textOf(text));
    }
    return lines;
}

// What --fix changed from the list at listPath to repairedPath: {count, first: [{number,
// place, before, after}]}, the first most lines in full; place, where the list is an Office
// file's, names the cell or paragraph in language.
emscripten::val repairedLines(const std::string& listPath, const std::string& repairedPath,
                              double most, const std::string& language) {
    const ce::ChangedLines changed =
        ce::changedLines(listPath, repairedPath, static_cast<std::size_t>(most),
                         ce::languageNamed(language).value_or(ce::Language::english));
    emscripten::val first = emscripten::val::array();
    for (const ce::ChangedLine& line : changed.first) {
        emscripten::val row = emscripten::val::object();
        row.set("number", static_cast<double>(line.number));
        if (!line.place.empty()) {
            row.set("place", line.place);
        }
        row.set("before", textOf(line.before));
        row.set("after", textOf(line.after));
        first.call<void>("push", row);
    }
    emscripten::val result = emscripten::val::object();
    result.set("count", static_cast<double>(changed.count));
    result.set("first", first);
    return result;
}

// The words of contract-check's catalog for form with parameters, names and values in turn,
// in language ("en" or "he"): what the tool prints for them, for the page to show a report
// again in another language.
std::string catalogWords(const std::string& form, const std::vector<std::string>& parameters,
                         const std::string& language) {
    ce::Text text{form, {}};
    for (std::size_t i = 0; i + 1 < parameters.size(); i += 2) {
        text.parameters.push_back({parameters[i], parameters[i + 1]});
    }
    return ce::wordsOf(text, ce::languageNamed(language).value_or(ce::Language::english));
}

}  // namespace

EMSCRIPTEN_BINDINGS(tools) {
    emscripten::register_vector<std::string>("Arguments");
    emscripten::function("run", &run);
    emscripten::function("output", &output);
    emscripten::function("errors", &errors);
    emscripten::function("isDataLine", &isDataLine);
    emscripten::function("startsAsContracts", &startsAsContracts);
    emscripten::function("startsAsOfficeFile", &startsAsOfficeFile);
    emscripten::function("fixedName", &ce::fixedName);
    emscripten::function("listLines", &listLines);
    emscripten::function("repairedLines", &repairedLines);
    emscripten::function("catalogWords", &catalogWords);
}
