// Scratch directories and whole-file reads and writes for tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ce::test {

// A new empty directory, removed with everything in it when this goes away.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The bytes of the file at path, or nothing if it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Creates or replaces the file at path with bytes.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The names of the entries in directory, sorted, separated by spaces.
std::string listDirectory(const std::filesystem::path& directory);

}  // namespace ce::test
