// The quick ways of reading a list against the plain ones: UTF-8 read many bytes at a step
// against a character at a time by the rules; the guess of a list's encoding, which reads
// the code pages only once the bytes are not UTF-8, against reading every encoding at once;
// a list taken for UTF-8 as it is read against one whose encoding is found first; and the
// test of a plain line against its rules a character at a time.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reading/list_guess.h"
#include "reading/list_text.h"
#include "reading/read_list.h"
#include "reading/spreadsheet.h"
#include "support/files.h"
#include "support/hebrew_ansi_file.h"
#include "support/run_check.h"

namespace ce {
namespace {

using namespace std::string_literals;

std::span<const unsigned char> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// Strict UTF-8 read a character at a time, each appended as it is read.
bool plainUtf8(std::span<const unsigned char> bytes, std::u32string& text) {
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            text += lead;
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(lead);
        if (length < 2 || i + length > bytes.size()) {
            return false;
        }
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            c = c << 6 | (bytes[i + k] & 0x3F);
        }
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        text += c;
        i += length;
    }
    return true;
}

// appendUtf8 and isUtf8 against the plain reading; appendUtf8 after text already there.
void expectAsPlain(const std::string& bytes) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    std::u32string expected = U"x";
    const bool valid = plainUtf8(bytesOf(bytes), expected);
    std::u32string text = U"x";
    EXPECT_EQ(appendUtf8(bytesOf(bytes), text), valid);
    EXPECT_EQ(isUtf8(bytesOf(bytes)), valid);
    if (valid) {
        EXPECT_EQ(text, expected);
    }
}

// Every code point, each one once, after every count of ASCII bytes up to a step of eight.
TEST(ReadUtf8, ReadsEveryCharacterAsThePlainReading) {
    std::u32string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            all += c;
        }
    }
    const std::string bytes = utf8Of(all);
    for (std::size_t shift = 0; shift <= 8; ++shift) {
        std::u32string text;
        ASSERT_TRUE(appendUtf8(bytesOf(std::string(shift, 'a') + bytes), text));
        EXPECT_EQ(text, std::u32string(shift, U'a') + all) << "after " << shift << " ASCII";
    }
}

// Every two bytes, before and after ASCII at each place of a step of eight: the ASCII steps
// must stop at the first byte that is not, and a character cut off at the end is no character.
TEST(ReadUtf8, ReadsEveryTwoBytesAsThePlainReading) {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::string two = {static_cast<char>(first), static_cast<char>(second)};
            for (const std::size_t before : {0, 1, 7, 8, 9}) {
                for (const char* after : {"", "a", "abcdefgh"}) {
                    std::string bytes(before, '1');
                    bytes += two;
                    bytes += after;
                    expectAsPlain(bytes);
                }
            }
        }
    }
}

// The bytes where the rules draw their lines (overlong forms, surrogates, U+10FFFF, bytes
// that begin no character), in random strings, as a damaged list holds them.
const std::vector<std::string> edgeBytes = {
    "\x00"s, "a",    "\n",   "\x7F", "\x80", "\x8F", "\x90", "\x9F",     "\xA0", "\xBF",
    "\xC0",  "\xC1", "\xC2", "\xD7", "\xDF", "\xE0", "\xED", "\xEF",     "\xF0", "\xF4",
    "\xF5",  "\xF8", "\xFC", "\xFF", "א",    "€",    "😀",    "12345678",
};

std::vector<std::string> randomStrings(std::size_t count) {
    std::mt19937 random(29);
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < count; ++i) {
        std::string bytes;
        for (std::size_t length = random() % 12; length > 0; --length) {
            bytes += edgeBytes[random() % edgeBytes.size()];
        }
        strings.push_back(bytes);
    }
    return strings;
}

TEST(ReadUtf8, ReadsRandomBytesAsThePlainReading) {
    for (const std::string& bytes : randomStrings(100000)) {
        expectAsPlain(bytes);
    }
}

// Checked in two pieces, cut anywhere, the bytes are found invalid at the same piece as a
// UTF-8 list's decoder finds them, and after it neither is asked again.
TEST(Utf8Check, FindsInPiecesWhatTheDecoderFinds) {
    for (const std::string& bytes : randomStrings(3000)) {
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(testing::PrintToString(bytes) + " cut at " + std::to_string(cut));
            ListDecoder decoder(Encoding::utf8);
            Utf8Check check;
            std::u32string text;
            const bool first = decoder.add(bytesOf(bytes).first(cut), text);
            ASSERT_EQ(check.add(bytesOf(bytes).first(cut)), first);
            const bool second = first && decoder.add(bytesOf(bytes).subspan(cut), text);
            ASSERT_EQ(first && check.add(bytesOf(bytes).subspan(cut)), second);
            EXPECT_EQ(second && check.finish(), second && decoder.finish(text));
        }
    }
}

std::string clueText(const std::optional<Encoding>& encoding, const EncodingClue& clue) {
    std::ostringstream text;
    text << (encoding ? encodingName(*encoding) : "none");
    for (const std::uint64_t line : clue.hebrewAnsiLines) {
        text << " " << line;
    }
    text << " of " << clue.hebrewAnsiLineCount;
    if (clue.firstUnreadLine) {
        text << " unread at " << *clue.firstUnreadLine;
    }
    if (clue.unread) {
        text << " unread " << encodingName(*clue.unread);
    }
    if (const std::optional<HebrewWords>& words = clue.notHebrew) {
        text << " words " << words->words << " misspelt " << words->misspelt << " at "
             << words->line << ":" << words->column;
    }
    return text.str();
}

// The guess fed as a list is read: pieces while it is open, and again from the start where
// it asks. Its answer must be the one that every encoding's reading of all the bytes at once
// gives, wherever the pieces are cut. Cut at even places, as a file is read in blocks: UTF-16
// that ends in a piece of one byte, which the guess no longer reads, would end in half a unit.
TEST(EncodingGuess, FindsInPiecesWhatAllTheBytesAtOnceShow) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string found;
    };
    const std::string utf8Lines = "כהן משה\n12 ש\"ח\r\n";
    const std::string ansiLine = test::windows1255<char16_t>(u"לוי שרה\r\n");
    const std::vector<Case> cases = {
        {"UTF-8", utf8Lines + "לוי", "UTF-8 without a mark of 0"},
        {"UTF-8 cut short at the end", utf8Lines + "\xD7", "none of 0 unread at 3"},
        {"UTF-8 with a mark, then not", "\xEF\xBB\xBF" + utf8Lines + ansiLine, "none of 0"},
        {"Windows-1255", ansiLine + ansiLine, "Windows-1255 (Hebrew ANSI) of 0"},
        {"code page 862", "\x8B\x84\x8F \x8E\x99\x84\r\n12\x1A"s,
         "code page 862 (DOS Hebrew) of 0"},
        {"UTF-16 big-endian", "\x05\xDB\x05\xD4\x05\xDF\x00\n\x00\x31"s,
         "UTF-16 big-endian without a mark of 0"},
        {"UTF-16 little-endian, ASCII", "1\x00\n\x00"s, "UTF-16 little-endian without a mark of 0"},
        // No UTF-8 from the first byte, and no zero byte before the fifth.
        {"UTF-16 little-endian, Hebrew first", "\xD0\x05\xD1\x05\x20\x00\x0A\x00"s,
         "UTF-16 little-endian without a mark of 0"},
        {"UTF-8 with lines in Windows-1255", utf8Lines + ansiLine + utf8Lines + ansiLine,
         "UTF-8 without a mark, with lines in Windows-1255 (Hebrew ANSI) 3 6 of 2"},
        {"UTF-8, then a line in no encoding", utf8Lines + utf8Lines + "\x81\x8D\n",
         "none of 0 unread at 5"},
        {"Arabic in Windows-1256", "\xD3\xE1\xE3\xC7\xE4 \xE3\xCD\xE3\xCF\r\n",
         "none of 0 words 2 misspelt 1 at 1:1"},
    };
    for (const Case& c : cases) {
        const ListText whole = decodeList(bytesOf(c.bytes));
        EXPECT_EQ(clueText(whole.encoding, whole.clue), c.found) << c.name;
        const Mark mark = markOf(bytesOf(c.bytes));
        const std::span<const unsigned char> text = bytesOf(c.bytes).subspan(mark.size);
        for (std::size_t cut = 0; cut <= text.size(); cut += 2) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            EncodingGuess guess(mark);
            const auto addWhileOpen = [&] {
                guess.add(text.first(cut));
                if (guess.open()) {
                    guess.add(text.subspan(cut));
                }
            };
            addWhileOpen();
            guess.finish();
            if (guess.again()) {
                addWhileOpen();
                guess.finish();
            }
            EncodingClue clue;
            const std::optional<Encoding> encoding = guess.recognise(clue);
            EXPECT_FALSE(guess.again());
            EXPECT_EQ(clueText(encoding, clue), c.found);
        }
    }
}

// How a list read as the check reads it came out: the encoding and how it was found, or why
// it could not be read.
std::string outcomeOf(const test::ListAsChecked& read) {
    return read.failure.empty() ? clueText(read.encoding, read.clue) : read.failure;
}

// Taken for UTF-8 as it is read, a list reads as it does once its encoding is found from all
// its bytes, in one read where it is UTF-8 and in a second where the bytes show otherwise,
// before the end of the first block read or after it.
TEST(ListFile, TakenForUtf8AsReadReadsAsWhereItsEncodingIsFoundFirst) {
    struct Case {
        const char* name;
        std::string bytes;
        int reads;
    };
    const std::string utf8Lines = "כהן משה\n12 ש\"ח\r\n";
    const std::string ansiLine = test::windows1255<char16_t>(u"לוי שרה\r\n");
    std::string manyLines;
    while (manyLines.size() < (std::size_t{200} << 10)) {
        manyLines += utf8Lines;
    }
    std::string asciiUtf16;
    for (const char c : std::string(100000, 'a') + "\n1\n") {
        asciiUtf16 += {c, '\0'};
    }
    const std::vector<Case> cases = {
        {"UTF-8", manyLines + "לוי", 1},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + manyLines, 1},
        {"empty", "", 1},
        {"a mark alone", "\xEF\xBB\xBF", 1},
        {"UTF-8 cut short at the end", manyLines + "\xD7", 2},
        {"UTF-8 with a mark, then not", "\xEF\xBB\xBF" + manyLines + ansiLine, 2},
        {"UTF-8, then lines in Windows-1255", manyLines + ansiLine + utf8Lines + ansiLine, 2},
        {"UTF-8, then a line in no encoding", manyLines + "\x81\x8D\n", 2},
        {"Windows-1255 in the first line", ansiLine + manyLines, 1},
        {"UTF-16 little-endian, ASCII", asciiUtf16, 2},
        {"UCS-2 big-endian", "\xFE\xFF\x05\xDB\x00\n"s, 1},
    };
    const test::ScratchDirectory scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (scratch / "list.txt").string();
        test::writeFile(path, c.bytes);
        const test::ListAsChecked found = test::readAsChecked(path, {});
        const test::ListAsChecked asRead =
            test::readAsChecked(path, {std::nullopt, false, false, true});
        EXPECT_EQ(found.reads, 1);
        EXPECT_EQ(asRead.reads, c.reads);
        EXPECT_EQ(outcomeOf(asRead), outcomeOf(found));
        EXPECT_TRUE(asRead.text == found.text);
    }
}

// A plain line by its rules, a character at a time.
bool plainByItsRules(std::u32string_view line) {
    if (line.empty() || line.front() == U' ' || line.back() == U' ' || line.front() == U'"') {
        return false;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (codeOfCharacter(line[i]) == unmappedCode ||
            (i > 0 && line[i] == U'"' && line[i - 1] == U',')) {
            return false;
        }
    }
    return true;
}

// Every line of up to five characters of a few that matter: in the table, out of it, past
// the 16 bits, and those of the rules.
TEST(IsPlainLine, AgreesWithItsRulesOnEveryShortLine) {
    const std::u32string alphabet = U"א1 \",\t–😀￿";
    std::u32string line;
    const std::function<void()> each = [&] {
        ASSERT_EQ(isPlainLine(line), plainByItsRules(line)) << utf8Of(line);
        if (line.size() < 5) {
            for (const char32_t c : alphabet) {
                line.push_back(c);
                each();
                line.pop_back();
            }
        }
    };
    each();
}

}  // namespace
}  // namespace ce
