// Where contracts.bin goes: into the directory of the input file.
#pragma once

#include <string>
#include <string_view>

#include "system/platform.h"

namespace ce {

// Which characters separate directories in a path.
enum class PathSeparators {
    slash,             // POSIX systems
    slashOrBackslash,  // Windows
};

inline constexpr PathSeparators nativeSeparators =
    windowsPaths ? PathSeparators::slashOrBackslash : PathSeparators::slash;

// The name of the file the tool writes.
inline constexpr std::string_view outputFileName = "contracts.bin";

// inputPath up to and including its last separator, then "contracts.bin"; a path without
// a separator names a file in the current directory, so the result is "contracts.bin". On
// Windows a drive-relative path keeps its drive: "C:list.txt" gives "C:contracts.bin".
std::string outputPathFor(std::string_view inputPath, PathSeparators separators = nativeSeparators);

}  // namespace ce
