// contract-check's tables against what they stand for: the code page against the system's
// iconv, and its guess against lists that iconv writes in other code pages; the look-alikes
// against the tables people read in the README and the man page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "reading/hebrew_ansi.h"
#include "reading/list_text.h"
#include "repair/look_alikes.h"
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

// utf8 in codePage, as iconv writes it.
std::string iconvTo(const char* codePage, std::string_view utf8) {
    const iconv_t convert = iconv_open(codePage, "UTF-8");
    EXPECT_NE(convert, iconv_t(-1)) << "no " << codePage << " in iconv";
    std::string in(utf8);
    std::string out(4 * in.size(), '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(convert, &inAt, &inLeft, &outAt, &outLeft), std::size_t(-1)) << codePage;
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

// Lists in the code pages of other languages, which put their letters on the bytes of
// Windows-1255's letters and points, are not taken for Hebrew; Hebrew lists are.
TEST(HebrewAnsi, IsGuessedForHebrewListsAndNoOthers) {
    const std::string_view hebrew =
        "כהן משה\r\n4821-0051234 ש\"ח\r\nלוי שרה ורחל\r\n3310-0042007\r\n"
        "אגודת \"הגפן\" בע\"מ\r\n5502-0031100\r\n";
    const std::string_view russian =
        "Иванов Петр\r\n1234-5678\r\nСмирнов Олег\r\n2345-6789\r\nООО Ромашка\r\n";
    const std::string_view russianCapitals =
        "ИВАНОВ ПЕТР\r\n1234-5678\r\nСМИРНОВ ОЛЕГ\r\n2345-6789\r\nПОПОВ\r\n";
    struct Case {
        const char* codePage;
        const char* language;
        std::string_view text;
        bool hebrew;
    };
    const Case cases[] = {
        {"WINDOWS-1255", "Hebrew", hebrew, true},
        {"ISO-8859-8", "Hebrew", hebrew, true},
        {"WINDOWS-1255", "Hebrew with points", "בָּרוּךְ אֵלִיָּהוּ\r\n0312-7775510\r\nמֹשֶׁה כֹּהֵן\r\n4821\r\n",
         true},
        {"WINDOWS-1256", "Arabic",
         "سلمان محمد\r\n1234-5678\r\nأحمد حسن\r\n2345-6789\r\nمريم ماجد\r\n", false},
        {"WINDOWS-1256", "Arabic, a name", "سلمان محمد\r\n1234-5678\r\n", false},
        {"WINDOWS-1251", "Russian", russian, false},
        {"WINDOWS-1251", "Russian in capitals", russianCapitals, false},
        {"KOI8-R", "Russian", russian, false},
        {"KOI8-R", "Russian in capitals", russianCapitals, false},
        {"WINDOWS-1253", "Greek", "Παπαδόπουλος Γιώργος\r\n1234-5678\r\n", false},
        {"WINDOWS-1253", "Greek in capitals", "ΑΘΗΝΑ ΠΕΤΡΟΣ\r\n1234-5678\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " in " + c.codePage);
        const std::string bytes = iconvTo(c.codePage, c.text);
        const std::span<const unsigned char> span(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        HebrewAnsiGuess guess;
        guess.add(span);
        guess.finish();
        EXPECT_EQ(guess.looksHebrew(), c.hebrew);
        const ListText list = decodeList(span);
        EXPECT_EQ(list.encoding == Encoding::windows1255, c.hebrew);
        if (c.hebrew) {
            EXPECT_EQ(utf8Of(list.text), c.text);
        }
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
