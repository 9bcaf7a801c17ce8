// Paths typed at the console and shown in messages, in the characters the user sees.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace ce {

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
