#include "output/output_path.h"

namespace ce {

std::string outputPathFor(std::string_view inputPath, PathSeparators separators) {
    const std::string_view separatorChars =
        separators == PathSeparators::slashOrBackslash ? "/\\" : "/";
    const std::size_t last = inputPath.find_last_of(separatorChars);
    std::size_t directoryLength = last == std::string_view::npos ? 0 : last + 1;
    // "C:list.txt" is list.txt in drive C's current directory, which may not be the
    // process's own: the drive stays.
    const bool driveRelative = separators == PathSeparators::slashOrBackslash &&
                               directoryLength == 0 && inputPath.size() >= 2 &&
                               inputPath[1] == ':' &&
                               ((inputPath[0] | 0x20) >= 'a' && (inputPath[0] | 0x20) <= 'z');
    if (driveRelative) {
        directoryLength = 2;
    }
    std::string outputPath(inputPath.substr(0, directoryLength));
    outputPath += outputFileName;
    return outputPath;
}

}  // namespace ce
