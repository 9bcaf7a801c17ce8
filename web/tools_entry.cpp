// The page's way into the tools: runs contract-encoder, contract-check or contract-dump on
// files of the in-memory file system with an argument vector, as their command lines would,
// and keeps what they printed for the page to read back as bytes.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "check/contract_check.h"
#include "dump/contract_dump.h"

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
        status = ce::runConsole(argc, argv.data(), noInput, out);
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

}  // namespace

EMSCRIPTEN_BINDINGS(tools) {
    emscripten::register_vector<std::string>("Arguments");
    emscripten::function("run", &run);
    emscripten::function("output", &output);
    emscripten::function("errors", &errors);
}
