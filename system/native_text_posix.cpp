/*
 * Passes arguments, paths and messages through as the bytes they are, with no conversion.
 */
#include "system/native_text.h"

namespace ce {

Arguments::Arguments(int argc, char* argv[]) : values_(argv, argv + argc) {
    // Done once values_ is complete: if it still grew, its strings could move and leave these
    // pointers dangling.
    for (const std::string& value : values_) {
        pointers_.push_back(value.c_str());
    }
}

std::filesystem::path nativePath(const std::string& path) {
    return path;
}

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
