/*
 * Hands the bytes to the path unconverted, as POSIX file names are bytes.
 */
#include "system/native_path.h"

namespace ce {

std::filesystem::path nativePath(const std::string& path) {
    return path;
}

}  // namespace ce
