/*
 * Builds the path from wide text, as narrow bytes would be read in a code page.
 */
#include "system/native_path.h"
#include "system/wide_text_windows.h"

namespace ce {

std::filesystem::path nativePath(const std::string& path) {
    return std::filesystem::path(wide(path));
}

}  // namespace ce
