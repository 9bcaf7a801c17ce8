/*
 * Checks, from a table of paths, that the output path is the input path with everything after its
 * last separator replaced by contracts.bin. Each row carries its own separator rule into
 * outputPathFor, so the Windows and POSIX rules are both tested whatever system runs the tests.
 */
#include <gtest/gtest.h>

#include "output/output_path.h"

namespace ce {
namespace {

struct PathCase {
    const char* input;
    PathSeparators separators;
    const char* output;
    // GoogleTest finds this by argument-dependent lookup and names a failing row by its input;
    // without it the struct would be printed as raw bytes.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.input; }
};

class OutputPath : public testing::TestWithParam<PathCase> {};

TEST_P(OutputPath, ReplacesTheFileNameAfterTheLastSeparator) {
    EXPECT_EQ(outputPathFor(GetParam().input, GetParam().separators), GetParam().output);
}

constexpr auto windows = PathSeparators::slashOrBackslash;
constexpr auto posix = PathSeparators::slash;

// Under the Windows rule a leading letter and colon also end the kept part: "C:list.txt" gives
// "C:contracts.bin", but "1:list.txt" gives "contracts.bin", since 1 is no drive letter. Under the
// POSIX rule backslash and colon are ordinary name characters, so "/data/a\b.txt" keeps only
// "/data/".
INSTANTIATE_TEST_SUITE_P(
    Paths, OutputPath,
    testing::Values(
        PathCase{"C:\\data\\lists\\in.txt", windows, "C:\\data\\lists\\contracts.bin"},
        PathCase{"C:/data/in.txt", windows, "C:/data/contracts.bin"},
        PathCase{"C:\\data/sub\\in.txt", windows, "C:\\data/sub\\contracts.bin"},
        PathCase{"C:\\data\\a/b/in.txt", windows, "C:\\data\\a/b/contracts.bin"},
        PathCase{"\\\\server\\share\\in.txt", windows, "\\\\server\\share\\contracts.bin"},
        PathCase{"in.txt", windows, "contracts.bin"}, PathCase{"", windows, "contracts.bin"},
        PathCase{"C:\\data\\", windows, "C:\\data\\contracts.bin"},
        PathCase{"C:list.txt", windows, "C:contracts.bin"},
        PathCase{"d:list.txt", windows, "d:contracts.bin"},
        PathCase{"C:", windows, "C:contracts.bin"},
        PathCase{"C:sub\\list.txt", windows, "C:sub\\contracts.bin"},
        PathCase{"1:list.txt", windows, "contracts.bin"},
        PathCase{"C:list.txt", posix, "contracts.bin"},
        PathCase{"/data/lists/in.txt", posix, "/data/lists/contracts.bin"},
        PathCase{"/data/a\\b.txt", posix, "/data/contracts.bin"},
        PathCase{"dir\\in.txt", posix, "contracts.bin"}, PathCase{"in.txt", posix, "contracts.bin"},
        PathCase{"/in.txt", posix, "/contracts.bin"},
        PathCase{"../in.txt", posix, "../contracts.bin"}));

}  // namespace
}  // namespace ce
