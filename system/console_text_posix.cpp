#include "system/console_text.h"

namespace ce {

bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    // A line typed on Windows and piped in ends in CRLF.
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    return true;
}

void showTextOnConsole() {}

std::ostream& operator<<(std::ostream& out, ShownPath shownPath) {
    return out << shownPath.path;
}

std::string redirectedBytes(std::string_view path) {
    return std::string(path);
}

}  // namespace ce
