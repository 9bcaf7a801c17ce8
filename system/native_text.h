// Paths between the tools and the operating system. Inside the tools a path is a string of
// bytes: on Linux the bytes the system uses, on Windows UTF-8, so that any path Windows
// can name (Hebrew, Chinese, beyond 16 bits, longer than 260 characters) passes unchanged.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

// The command line, one string per argument: on Windows read from the system's UTF-16
// command line, not from the narrow copy that has lost what the code page lacks.
class Arguments {
  public:
    Arguments(int argc, char* argv[]);
    int count() const { return static_cast<int>(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }

  private:
    std::vector<std::string> values_;
    std::vector<const char*> pointers_;
};

// path for the standard library's file calls.
std::filesystem::path nativePath(const std::string& path);

// Reads one line typed at a prompt, without its line end; false at the end of input. On a
// Windows console it reads the characters themselves; from redirected input, bytes in the
// console's input code page.
bool readLine(std::istream& in, std::string& line);

// Makes std::cout and std::cerr, where they are a Windows console, show the text written to
// them as its characters, one write for each line; redirected, and on Linux, they pass the
// bytes on as they are. Called first thing in main.
void showTextOnConsole();

// A path inside a message, or a message that holds one; `out << shown(path)` writes it. On a
// Windows console the characters themselves appear; written anywhere else it takes the bytes
// of the ANSI code page, as any narrow program prints it.
struct ShownPath {
    std::string_view path;
};

inline ShownPath shown(std::string_view path) {
    return {path};
}

std::ostream& operator<<(std::ostream& out, ShownPath shownPath);

// The bytes a path is written as where no console shows it: itself on Linux, its
// characters in the ANSI code page (a ? for each it lacks) on Windows.
std::string redirectedBytes(std::string_view path);

}  // namespace ce
