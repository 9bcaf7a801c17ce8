// The tools' replacements of a file, run in this process in a scratch directory, so that a
// test can put a fake disk under them: the encoder writing contracts.bin, contract-dump
// --ucs2 writing a list, and contract-check --fix writing the repaired list over itself.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/crash_states.h"

namespace ce::test {

// The exit status of a run and what it printed: the encoder's console text, or the other
// tools' standard error.
struct WriterRun {
    int status = 0;
    std::string printed;
};

struct Writer {
    std::string name;    // "contract-encoder LIST"
    std::string target;  // the file it replaces, in the directory it runs in
    DirectoryFiles before;
    std::function<WriterRun(const std::filesystem::path& directory)> run;
    // What it prints after a successful run (the name of the output), and what it prints when
    // its input cannot be read or its output written, for reason.
    std::function<std::string(const std::filesystem::path& directory)> printedDone;
    std::function<std::string(const std::filesystem::path& directory, const std::string& reason)>
        cannotRead;
    std::function<std::string(const std::filesystem::path& directory, const std::string& reason)>
        cannotWrite;
};

// The encoder over an earlier contracts.bin, contract-dump --ucs2 over an earlier list and
// contract-check --fix in place, each on a generated list of contracts names with dataLines
// data lines each.
std::vector<Writer> replacingWriters(int contracts, int dataLines);

// contract-dump --ucs2 to OUT /dev/null, a device it writes in place, or to OUT -, standard
// output, which goes to /dev/null while it runs.
Writer dumpInPlace(int contracts, int dataLines, const std::string& out);

// Writes before's files into directory.
void writeFiles(const std::filesystem::path& directory, const DirectoryFiles& files);

}  // namespace ce::test
