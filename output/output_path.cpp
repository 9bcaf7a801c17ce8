#include "output/output_path.h"

namespace ce {

std::string outputPathFor(std::string_view inputPath, PathSeparators separators) {
    const std::string_view separatorChars =
        separators == PathSeparators::slashOrBackslash ? "/\\" : "/";
    const std::size_t last = inputPath.find_last_of(separatorChars);
    const std::size_t directoryLength = last == std::string_view::npos ? 0 : last + 1;
    std::string outputPath(inputPath.substr(0, directoryLength));
    outputPath += outputFileName;
    return outputPath;
}

}  // namespace ce
