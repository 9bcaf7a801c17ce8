// Running a program the way a user or a script does, and collecting what it did.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ce::test {

struct ProcessOptions {
    std::filesystem::path workingDirectory = ".";
    // Bytes for standard input; without them standard input is closed.
    std::optional<std::string> input = std::nullopt;
    // A limit on the size of files the program writes; writes past it fail with an error.
    std::optional<unsigned long> fileSizeLimit = std::nullopt;
    // Sends signal after this long, if the program still runs.
    std::optional<std::chrono::microseconds> signalAfter = std::nullopt;
    int signal = 9;  // SIGKILL
    // A limit on the program's address space, in bytes.
    std::optional<unsigned long> memoryLimit = std::nullopt;
};

struct ProcessResult {
    std::string out;
    std::string err;
    int exitStatus = -1;  // -1 when ended by a signal
    int signal = 0;
};

// Runs argv[0] (searched on PATH) with argv and waits for it to end.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// In a child after fork: becomes argv[0] (searched on PATH) with argv, or exits with 127.
[[noreturn]] void execute(const std::vector<std::string>& argv);

}  // namespace ce::test
