// contract-check's tables against what they stand for: the code page against the system's
// iconv, the look-alikes against the tables people read in the README and the man page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "check/hebrew_ansi.h"
#include "check/look_alikes.h"
#include "support/files.h"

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

// The characters of each kind of repair, as a person reads the tables: by what takes their
// place.
using RepairTable = std::map<std::string, std::set<char32_t>>;

RepairTable repairsOfTheLookAlikes() {
    RepairTable table;
    for (const LookAlike& row : lookAlikes) {
        const std::u16string_view put = row.replacement;
        std::string kind = row.fix == Fix::remove             ? "removed"
                           : put == u" "                      ? "a space"
                           : put == lineBreak                 ? "a line break (CR LF)"
                           : put == u"'"                      ? "'"
                           : put == u"\""                     ? "\""
                           : put == u"-"                      ? "-"
                           : put[0] >= u'0' && put[0] <= u'9' ? "its digit"
                                                              : "its letters, without points";
        if (isRepaired(row)) {
            table[kind].insert(row.ch);
        }
    }
    return table;
}

// "U+05F3, U+2010 to U+2014" as the characters it names.
std::set<char32_t> characters(const std::string& text) {
    std::set<char32_t> named;
    std::istringstream words(text);
    char32_t last = 0;
    bool range = false;
    for (std::string word; words >> word;) {
        if (word == "to") {
            range = true;
            continue;
        }
        if (word.back() == ',') {
            word.pop_back();
        }
        const char32_t c = static_cast<char32_t>(std::stoul(word.substr(2), nullptr, 16));
        for (char32_t d = range ? last + 1 : c; d <= c; ++d) {
            named.insert(d);
        }
        last = c;
        range = false;
    }
    return named;
}

TEST(LookAlikes, TheReadmeTableIsTheTable) {
    const std::string readme =
        test::readFile(std::filesystem::path(CE_SOURCE_DIR) / "README.md").value();
    std::istringstream lines(readme.substr(readme.find("| Becomes | Characters |")));
    RepairTable table;
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // |---|---|
    while (std::getline(lines, line) && line.starts_with("| ")) {
        const std::size_t bar = line.find(" | ", 2);
        std::string kind = line.substr(2, bar - 2);
        if (kind.starts_with('`')) {
            kind = kind.substr(1, kind.size() - 2);
        }
        table[kind] = characters(line.substr(bar + 3, line.size() - bar - 5));
    }
    EXPECT_EQ(table, repairsOfTheLookAlikes());
}

TEST(LookAlikes, TheManPageTableIsTheTable) {
    const std::string page =
        test::readFile(std::filesystem::path(CE_SOURCE_DIR) / "man/contract-check.1").value();
    std::istringstream lines(page.substr(page.find(".SH LOOK-ALIKES")));
    const std::map<std::string, std::string> escaped = {
        {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\-", "-"}};
    RepairTable table;
    // Each entry: .TP, then .B and what takes the place, then the characters.
    for (std::string line; std::getline(lines, line) && !line.starts_with(".SH WINDOWS");) {
        std::string kind;
        std::string codes;
        if (line == ".TP" && std::getline(lines, kind) && std::getline(lines, codes)) {
            kind = kind.substr(3);
            table[escaped.contains(kind) ? escaped.at(kind) : kind] = characters(codes);
        }
    }
    EXPECT_EQ(table, repairsOfTheLookAlikes());
}

}  // namespace
}  // namespace ce
