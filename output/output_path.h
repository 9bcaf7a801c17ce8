// Where contracts.bin goes: into the directory of the input file.
#pragma once

#include <string>
#include <string_view>

namespace ce {

// Which characters separate directories in a path.
enum class PathSeparators {
    slash,             // POSIX systems
    slashOrBackslash,  // Windows
};

#ifdef _WIN32
inline constexpr PathSeparators nativeSeparators = PathSeparators::slashOrBackslash;
#else
inline constexpr PathSeparators nativeSeparators = PathSeparators::slash;
#endif

// The name of the file the tool writes.
inline constexpr std::string_view outputFileName = "contracts.bin";

// inputPath up to and including its last separator, then "contracts.bin"; a path without
// a separator names a file in the current directory, so the result is "contracts.bin".
std::string outputPathFor(std::string_view inputPath, PathSeparators separators = nativeSeparators);

}  // namespace ce
