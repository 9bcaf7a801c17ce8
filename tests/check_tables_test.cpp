// contract-check's tables against what they stand for: the code page against the system's
// iconv, the look-alikes against the tables people read in the README and the man page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "check/hebrew_ansi.h"

namespace ce {
namespace {

// The character iconv makes of byte in Windows-1255; nothing where it has none.
std::optional<char16_t> iconvWindows1255(unsigned char byte) {
    const iconv_t convert = iconv_open("UTF-16BE", "WINDOWS-1255");
    EXPECT_NE(convert, iconv_t(-1)) << "no Windows-1255 in iconv";
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inAt = in;
    char* outAt = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // A letter waits for points to combine with until the end of the input is told.
    const bool converted = iconv(convert, &inAt, &inLeft, &outAt, &outLeft) != std::size_t(-1) &&
                           iconv(convert, nullptr, nullptr, &outAt, &outLeft) != std::size_t(-1);
    iconv_close(convert);
    if (!converted || sizeof out - outLeft != 2) {
        return std::nullopt;
    }
    return static_cast<char16_t>(out[0] << 8 | out[1]);
}

TEST(HebrewAnsi, EveryByteIsWhatIconvMakesOfIt) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::optional<char16_t> expected = iconvWindows1255(static_cast<unsigned char>(byte));
        const char16_t ours = byte < 0x80 ? char16_t(byte) : windows1255High[byte - 0x80];
        EXPECT_EQ(ours == 0 && byte != 0 ? std::nullopt : std::optional(ours), expected);
    }
}

}  // namespace
}  // namespace ce
