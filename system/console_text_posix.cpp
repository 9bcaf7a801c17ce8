#include "system/console_text.h"

namespace ce {

void readPath(std::istream& in, std::string& path) {
    in >> path;
}

std::ostream& operator<<(std::ostream& out, ShownPath shownPath) {
    return out << shownPath.path;
}

std::string redirectedBytes(std::string_view path) {
    return std::string(path);
}

}  // namespace ce
