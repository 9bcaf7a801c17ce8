/*
 * Checks the conversions between UTF-8 and UTF-16, and the bytes a path becomes in redirected
 * output, against tables of cases. Text in the first table must survive both directions. Malformed
 * UTF-8 is tested in one direction only, since replacement characters cannot give back the bytes
 * they stand for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/console_text.h"
#include "system/platform.h"
#include "system/text_conversion.h"

namespace ce {
namespace {

struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

TEST(TextConversion, RoundTripsEveryKindOfCharacter) {
    // The lone surrogate D800 is written as ED A0 80, which strict UTF-8 forbids; it must pass
    // both ways unchanged rather than be replaced.
    const std::vector<Case> cases = {
        {"ASCII", "C:\\lists\\in.txt", u"C:\\lists\\in.txt"},
        {"Latin", "caf\xC3\xA9", u"caf\u00E9"},
        {"Hebrew", "\xD7\x9E\xD7\xA9\xD7\x94", u"\u05DE\u05E9\u05D4"},
        {"Chinese", "\xE5\x90\x88\xE5\x90\x8C", u"\u5408\u540C"},
        {"beyond 16 bits", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a lone surrogate, as Windows allows in a name", "a\xED\xA0\x80z", u"a\xD800z"},
        {"nothing", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8);
    }
}

TEST(TextConversion, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    // Each bad byte gives its own U+FFFD: the cut-off E5 90 gives two, F4 90 80 80 four, and the z
    // after a stray 80 is kept.
    const std::vector<Case> cases = {
        {"a continuation byte alone", "a\x80z", u"a\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"cut short", "a\xE5\x90", u"a\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
    }
}

// A redirected transcript shows a path as a narrow program printed it: on Linux its bytes,
// on Windows the ANSI code page (1252 in the Wine suite) with ? for what it lacks.
TEST(RedirectedBytes, AsANarrowProgramPrintsThePath) {
    struct PathCase {
        const char* what;
        std::string path;
        std::string windows;
    };
    // The windows column has one ? for each UTF-16 unit that is lacking: three Hebrew letters give
    // three, and the last case, a surrogate pair, gives two.
    const std::vector<PathCase> cases = {
        {"ASCII", "C:\\lists\\in.txt", "C:\\lists\\in.txt"},
        {"in the code page", "caf\xC3\xA9", "caf\xE9"},
        {"Hebrew", "\xD7\x9E\xD7\xA9\xD7\x94\\in.txt", "???\\in.txt"},
        {"beyond 16 bits", "\xF0\x9F\x98\x80", "??"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(redirectedBytes(c.path), windowsPaths ? c.windows : c.path);
    }
}

}  // namespace
}  // namespace ce
