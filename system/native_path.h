// Paths between the tools and the operating system. Inside the tools a path is a string of
// bytes: on Linux the bytes the system uses, on Windows UTF-8, so that any path Windows
// can name (Hebrew, Chinese, beyond 16 bits, longer than 260 characters) passes unchanged.
#pragma once

#include <filesystem>
#include <string>

namespace ce {

// path for the standard library's file calls.
std::filesystem::path nativePath(const std::string& path);

}  // namespace ce
