/*
 * Feeds small lists to the reader, the checker and the repairer of contract lists and compares
 * what comes out with results written by hand or worked out another way. Bytes go through
 * decodeList, which gives a text and its encoding; checkList and checkText make a Report of
 * findings from that, and repairList makes a repaired text with a summary of what it did. Many
 * tests repair the repaired text once more, because a second repair must change nothing. The last
 * tests draw random lists from a fixed seed, and their fixture also runs ContractEncoder in a
 * scratch directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/contract_encoder.h"
#include "check/check_list.h"
#include "reading/garbled_text.h"
#include "reading/list_text.h"
#include "repair/look_alikes.h"
#include "repair/repair_list.h"
#include "support/files.h"
#include "support/hebrew_ansi_file.h"
#include "support/printed.h"
#include "support/run_check.h"
#include "support/ucs2.h"
#include "system/text_conversion.h"

namespace ce {
namespace {

using namespace std::string_literals;

// The span only points into the string, so it is good as long as the string lives. A temporary
// passed in, as in decodeList(bytesOf(ucs2BigEndianFile(text))), lasts until the end of that
// statement. The tests that read the ListText later therefore rely on it holding its own text and
// not a view of the bytes.
std::span<const unsigned char> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// text in UTF-8, or in UTF-16 little-endian with its mark.
std::string utf8(std::u32string_view text) {
    // No mark is put in front. The cases that want UTF-8 with a mark add EF BB BF themselves, so
    // that the same text serves for both.
    return utf8Of(text);
}

// Made from the big-endian file by exchanging the two bytes of each unit, so the two forms cannot
// differ in anything but byte order. A character above U+FFFF is two units, and each is turned by
// itself while their order stays: 😀 is D8 3D DE 00 in the one and 3D D8 00 DE in the other.
std::string utf16LittleEndian(std::u32string_view text) {
    std::string big = ucs2BigEndianFile(text);
    // The bound is written as i + 1 < size and not i < size - 1, because size is unsigned and
    // would wrap round for an empty string. It also leaves a last byte without a partner where it
    // is.
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) {
        std::swap(big[i], big[i + 1]);
    }
    return big;  // the mark FE FF became FF FE
}

// The report's findings as contract-check prints them, without the list's name.
std::vector<std::string> findingsOf(const std::string& bytes) {
    // The name matters although it is not printed in front of the findings: messages that quote
    // contract-encoder hold it, as in "l.txt is not it UC2-BE-BOM format". Change it here and the
    // expected strings of the cases must change too.
    return test::printed(checkList(decodeList(bytesOf(bytes)), "l.txt"));
}

// One text is written in four ways and must come back the same from each. It holds Hebrew, both
// kinds of line break and a character above U+FFFF, so a decoder that left a surrogate pair as two
// characters, or changed a CR LF, would fail here.
TEST(DecodeList, RecognisesEachEncoding) {
    const std::u32string text = U"כהן\r\n12 😀\n";
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
    };
    const std::vector<Case> cases = {
        {"UCS-2 big-endian", ucs2BigEndianFile(text), Encoding::ucs2BigEndian},
        {"UTF-16 little-endian", utf16LittleEndian(text), Encoding::utf16LittleEndian},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8(text), Encoding::utf8WithMark},
        {"UTF-8", utf8(text), Encoding::utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListText list = decodeList(bytesOf(c.bytes));
        EXPECT_EQ(list.encoding, c.encoding);
        // The text compared has no U+FEFF in front, so in the three cases with a mark the mark
        // must be taken off and not handed on as a character of the first line.
        EXPECT_EQ(list.text, text);
        EXPECT_FALSE(list.oddByte);
    }
}

// Failing as UTF-8 is not enough for these: the bytes must not be guessed to be Windows-1255
// either. E0 A4, for example, is a UTF-8 character cut short, but in Windows-1255 it would be the
// letter א and the sign ₪. The encoding left empty shows that both ways of reading were turned
// down.
TEST(DecodeList, RefusesWhatIsNoKnownEncoding) {
    // None of these holds a NUL, so they can do without the s suffix. Mind what follows a hex
    // escape: it takes in every hex digit after it, so "\x80z" is two bytes, while a letter from a
    // to f in place of z would become part of the escape.
    const std::vector<std::string> cases = {
        "\x80z",             // a continuation byte first
        "\xC0\xAF",          // an overlong '/'
        "\xED\xA0\x80",      // a surrogate in UTF-8
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x90\x80\x80",  // a lead byte that begins no UTF-8 character
        "\xE0\xA4",          // cut short
        "\xEF\xBB\xBF\xFF",  // the mark, then no UTF-8
    };
    for (const std::string& bytes : cases) {
        // The bytes are no readable text, so they go into the trace through PrintToString, which
        // writes the unprintable ones as escapes.
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_FALSE(decodeList(bytesOf(bytes)).encoding);
    }
}

// After the mark come the units D800, 0041 and DC00, then the single byte 05. The A between the
// two surrogates keeps them from being a pair, so both must survive as they are, and 05 has no
// second half, so it is reported through oddByte and adds nothing to the text. The s suffix is
// needed, as the literal would otherwise end at its first NUL.
TEST(DecodeList, KeepsLoneSurrogatesAndTheOddByte) {
    const ListText list = decodeList(bytesOf("\xFE\xFF\xD8\x00\x00\x41\xDC\x00\x05"s));
    EXPECT_EQ(list.text, (std::u32string{0xD800, U'A', 0xDC00}));
    EXPECT_TRUE(list.oddByte);
}

// UTF-32 begins with the mark of UTF-16 little-endian, FF FE, and then a NUL: it is named, not
// read as UTF-16.
TEST(DecodeList, NamesUtf32AndDoesNotReadIt) {
    // Both are the mark, א and a line feed, four bytes each. Read as UTF-16 little-endian, the
    // first would give the mark and then U+0000, א, U+0000, a line feed and U+0000, which is why
    // the two zero bytes after FF FE have to be looked at before UTF-16 is settled on.
    const std::pair<std::string, Encoding> cases[] = {
        {"\xFF\xFE\x00\x00\xD0\x05\x00\x00\x0A\x00\x00\x00"s, Encoding::utf32LittleEndian},
        {"\x00\x00\xFE\xFF\x00\x00\x05\xD0\x00\x00\x00\x0A"s, Encoding::utf32BigEndian},
    };
    for (const auto& [bytes, encoding] : cases) {
        SCOPED_TRACE(encodingName(encoding));
        // The encoding is told in two places. markOf gives the name of what the bytes begin with,
        // whether or not it can be read. decodeList leaves encoding empty, since it has no text to
        // offer, and puts the name in clue.unread, from which the check can say what the file is.
        EXPECT_EQ(markOf(bytesOf(bytes)).encoding, encoding);
        const ListText list = decodeList(bytesOf(bytes));
        EXPECT_FALSE(list.encoding);
        EXPECT_EQ(list.clue.unread, encoding);
        EXPECT_EQ(list.text, U"");
    }
    // UTF-16 little-endian whose first character is not U+0000 is still UTF-16.
    EXPECT_EQ(decodeList(bytesOf("\xFF\xFE\xD0\x05\x00\x00"s)).encoding,
              Encoding::utf16LittleEndian);
}

// The fixed parameter type lets u"" literals and the sum of strings below be passed as they are.
// The later test that converts UTF-32 text has to name the character type, as
// test::windows1255<char32_t>.
std::string hebrewAnsi(std::u16string_view text) {
    return test::windows1255(text);
}

// Windows-1255 is guessed only where the bytes read as Hebrew words. Other code pages put
// their letters on the same bytes, and every byte of these is defined in Windows-1255, most of
// them as letters and points; but their words break the spelling of Hebrew at once.
TEST(HebrewAnsiGuess, TakesHebrewWordsAndNoOtherCodePage) {
    struct Case {
        const char* name;
        std::string bytes;
        bool hebrew;
    };
    // Holds nineteen words; the case that uses it adds the twentieth, a misspelt one. One slip in
    // twenty words still passes for Hebrew, while the next case has one slip in two words and does
    // not. The two cases fence in the share of slips that the guess puts up with, without fixing
    // its exact value.
    std::u16string twentyWords;
    for (int i = 0; i < 19; ++i) {
        twentyWords += u"כהן ";
    }
    // Each refused Hebrew case breaks one rule of spelling: כהןמשה has a final nun inside a word,
    // כהנ a plain nun at its end, and the others have points or gershayim where no letter can
    // carry them. Lines in visual order must still be taken for Hebrew although their words begin
    // with final letters, because the check reports reversed lines by a finding of its own and
    // needs the text for it. The samples from other code pages are given as raw bytes, so this
    // test needs no converter.
    const std::vector<Case> cases = {
        {"one word", hebrewAnsi(u"כהן"), true},
        {"a list", hebrewAnsi(u"כהן משה\r\n4821-0051234 ש\"ח\r\nלוי שרה\r\n"), true},
        {"points", hebrewAnsi(u"בָּרוּךְ מֹשֶׁה שׂרה\r\n1\r\n"), true},
        {"abbreviations, initials, prefixes and geresh",
         hebrewAnsi(u"אגודת \"הגפן\" בע\"מ, מ. לוי\r\nעמ' 3 כ-100 צ'רלי ג\u05F3ורג\u05F3\r\n"),
         true},
        {"visual order, each line reversed", hebrewAnsi(u"ןהכ השמ\r\nמ\"עב\r\n"), true},
        {"a slip in one word of twenty", hebrewAnsi(twentyWords + u"כהןמשה"), true},
        {"a slip in one word of two", hebrewAnsi(u"כהןמשה לוי"), false},
        {"a plain form at a word's end", hebrewAnsi(u"כהנ"), false},
        {"a point after no letter", hebrewAnsi(u"\u05B8כהן"), false},
        {"gershayim after no letter", hebrewAnsi(u"\u05F4כהן"), false},
        {"two vowels on a letter", hebrewAnsi(u"כ\u05B8\u05B7הן"), false},
        {"a shin dot on another letter", hebrewAnsi(u"כ\u05C1הן"), false},
        {"Arabic in Windows-1256: سلمان محمد",
         "\xD3\xE1\xE3\xC7\xE4 \xE3\xCD\xE3\xCF\r\n1234-5678\r\n", false},
        {"Arabic in Windows-1256: محمود حسين", "\xE3\xCD\xE3\xE6\xCF \xCD\xD3\xED\xE4\r\n", false},
        {"Russian in Windows-1251: Иванов Петр", "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xE5\xF2\xF0\r\n",
         false},
        {"Russian in Windows-1251: иванов петр", "\xE8\xE2\xE0\xED\xEE\xE2 \xEF\xE5\xF2\xF0\r\n",
         false},
        {"Russian in KOI8-R: ИВАНОВ ПЕТР", "\xE9\xF7\xE1\xEE\xEF\xF7 \xF0\xE5\xF4\xF2\r\n", false},
    };
    for (const Case& c : cases) {
        // The trace names the case, and the message at the verdict adds the cut, so a failure at a
        // single cut can be found again.
        SCOPED_TRACE(c.name);
        // Fed in two pieces, cut anywhere, as a list is read.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            // A new guess is needed for each cut, since add gathers what it learns in the object.
            // The first and the last cut give an empty piece, which must count for nothing, and
            // the cuts between split words, CR LF pairs and letters from their points, so the
            // guess has to remember where it was.
            HebrewAnsiGuess guess;
            guess.add(bytesOf(c.bytes).first(cut));
            guess.add(bytesOf(c.bytes).subspan(cut));
            // The last word may have no byte after it, as in כהנ, so it is known to have ended
            // only when finish is called. Asked for a verdict before that, the guess could not yet
            // hold the plain nun at the end against the word.
            guess.finish();
            // possible stays true in the refused cases too: the bytes could all be Windows-1255,
            // and only the spelling speaks against it. Were it to turn false here, the case would
            // be refused for another reason than the one it is meant to test.
            EXPECT_TRUE(guess.possible());
            EXPECT_EQ(guess.looksHebrew(), c.hebrew) << "cut at " << cut;
        }
    }
}

// Checks the numbers behind the verdict, which the message for a list of an unknown encoding shows
// to the user: how many words there are, how many are misspelt and where the first of those
// stands.
TEST(HebrewAnsiGuess, CountsTheWordsAndFindsTheFirstMisspelt) {
    struct Case {
        const char* name;
        std::string bytes;
        // Filled in the order words, misspelt, line, column. Line and column count from 1, and
        // both are 0 when no word is misspelt.
        HebrewWords words;
    };
    const std::vector<Case> cases = {
        {"Arabic", "\xD3\xE1\xE3\xC7\xE4 \xE3\xCD\xE3\xCF\r\n1234-5678\r\n", {2, 1, 1, 1}},
        {"after CR LF, LF and a CR alone",
         hebrewAnsi(u"כהן\r\nלוי\nשרה\rמשה כהןמשה"),
         {5, 1, 4, 5}},
        {"none", hebrewAnsi(u"כהן משה"), {2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HebrewAnsiGuess guess;
        guess.add(bytesOf(c.bytes));
        guess.finish();
        const HebrewWords& words = guess.words();
        EXPECT_EQ(words.words, c.words.words);
        EXPECT_EQ(words.misspelt, c.words.misspelt);
        EXPECT_EQ(words.line, c.words.line);
        EXPECT_EQ(words.column, c.words.column);
    }
}

// Compares the full output for each list, not just the finding that the case is named for. A new
// finding that also fires on one of these lists, or a message with one word changed, shows up
// here.
TEST(CheckList, OneCasePerFinding) {
    // Shared by two cases that have the same counts, two words with one misspelt, in different
    // places. The position is therefore put in front by each case: 1:1 for the Arabic list, and
    // 3:1 for the Russian one, whose first word passes as Hebrew and whose second begins with the
    // byte C8, a point with no letter before it.
    const std::string notHebrewWords =
        "not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not Hebrew text "
        "in Windows-1255: words spelt there as no Hebrew word is (a point after no letter, a "
        "final letter inside a word, a plain one at its end): 1 of 2, the first here; it seems "
        "in another code page, such as Arabic or Russian. Open it in the program that made it "
        "and save it as Unicode (in Notepad: Save As, encoding \"UTF-16 BE\"); if it is "
        "Windows-1255 all the same, --from windows-1255 reads it so and --fix converts it "
        "[unknown-encoding]";
    struct Case {
        const char* name;
        std::string bytes;
        // In the order printed, by line and then by column; several findings may share a position.
        // An empty list means that the check has nothing to say.
        std::vector<std::string> findings;
    };
    // A comma ends a finding, and pieces without a comma between them join into one string, so a
    // comma left out merges two findings silently. Bytes added after ucs2BigEndianFile go in raw:
    // "\x05" makes the length odd, and DC 00 a lone surrogate. Columns count characters and not
    // UTF-16 units, so after two 😀 the en dash is at column 3. Note the pair at the top: a file of
    // the mark alone draws no finding, while a file of no bytes at all is an error.
    const std::vector<Case> cases = {
        {"a clean list", ucs2BigEndianFile(U"כהן\r\n12\r\n\r\nלוי\n3"), {}},
        {"no list at all", ucs2BigEndianFile(U""), {}},
        {"UTF-8",
         utf8(U"כהן\n1\n"),
         {"1:1: error: the list is UTF-8 without a mark, not UCS-2 big-endian with the mark FE FF: "
          "contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\"; --fix converts it, "
          "or in Notepad: Save As, encoding \"UTF-16 BE\" [not-ucs2]"}},
        {"an empty file, without even a mark",
         ""s,
         {"1:1: error: the list is empty: contract-encoder stops with \"l.txt is not it "
          "UC2-BE-BOM format\"; write its contracts in it, or check that it is the right file "
          "[empty-list]"}},
        {"UTF-16 little-endian",
         utf16LittleEndian(U"כהן\n1\n"),
         {"1:1: error: the list is UTF-16 little-endian with the mark FF FE, not UCS-2 big-endian "
          "with the mark FE FF: contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\"; "
          "--fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\" [not-ucs2]"}},
        {"Windows-1255",
         "\xEB\xE4\xEF\n1 \xF9\"\xE7\n"s,
         {"1:1: error: no mark and no UTF-8: read as Windows-1255 (Hebrew ANSI), a guess from the "
          "bytes; if the letters of the report are wrong, the list is in another code page. "
          "contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\"; --fix converts it, "
          "or in Notepad: Save As, encoding \"UTF-16 BE\" [hebrew-ansi]"}},
        {"Windows-1255 with signs and points",
         "\xEB\xE4\xEF\xC8\n1 \xA4\n"s,
         {"1:1: error: no mark and no UTF-8: read as Windows-1255 (Hebrew ANSI), a guess from the "
          "bytes; if the letters of the report are wrong, the list is in another code page. "
          "contract-encoder stops with \"l.txt is not it UC2-BE-BOM format\"; --fix converts it, "
          "or in Notepad: Save As, encoding \"UTF-16 BE\" [hebrew-ansi]",
          "1:4: warning: U+05B8 hebrew point qamats is not in the table: remove it; --fix does "
          "[hebrew-point]",
          "2:3: warning: ₪ U+20AA new sheqel sign is not in the table: contract-encoder writes "
          "code 255 in its place; write it another way or remove it (--fix leaves it) "
          "[not-in-table]"}},
        {"Arabic in Windows-1256, whose bytes are mostly letters and points in Windows-1255",
         "\xD3\xE1\xE3\xC7\xE4 \xE3\xCD\xE3\xCF\r\n1234-5678\r\n"s,
         {"1:1: error: " + notHebrewWords}},
        {"Russian in Windows-1251, the first misspelt word on line 2",
         "\xEB\xE5\xE2\r\n1\r\n\xC8\xE2\xE0\xED\xEE\xE2\r\n"s,
         {"3:1: error: " + notHebrewWords}},
        {"UTF-32 little-endian",
         "\xFF\xFE\x00\x00\xD0\x05\x00\x00"s,
         {"1:1: error: the list is UTF-32 little-endian with the mark FF FE 00 00, which "
          "contract-check does not read: contract-encoder stops with \"l.txt is not it UC2-BE-BOM "
          "format\"; open it in the program that made it and save it as UTF-16 BE (in Notepad: "
          "Save As, encoding \"UTF-16 BE\"); --fix cannot read it [unknown-encoding]"}},
        {"UTF-32 big-endian",
         "\x00\x00\xFE\xFF\x00\x00\x05\xD0"s,
         {"1:1: error: the list is UTF-32 big-endian with the mark 00 00 FE FF, which "
          "contract-check does not read: contract-encoder stops with \"l.txt is not it UC2-BE-BOM "
          "format\"; open it in the program that made it and save it as UTF-16 BE (in Notepad: "
          "Save As, encoding \"UTF-16 BE\"); --fix cannot read it [unknown-encoding]"}},
        {"more other bytes than letters",
         "\xA4\xA4\xEB\n1\n"s,
         {"1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not "
          "Hebrew text in Windows-1255; open it in the program that made it and save it as Unicode "
          "(in Notepad: Save As, encoding \"UTF-16 BE\"); --fix cannot read it "
          "[unknown-encoding]"}},
        {"a NUL",
         "\xEB\xE4\xEF\n1\0\n"s,
         {"1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not "
          "Hebrew text in Windows-1255; open it in the program that made it and save it as Unicode "
          "(in Notepad: Save As, encoding \"UTF-16 BE\"); --fix cannot read it "
          "[unknown-encoding]"}},
        {"no known encoding",
         "\xFE\x80\x81",
         {"1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not "
          "Hebrew text in Windows-1255; open it in the program that made it and save it as Unicode "
          "(in Notepad: Save As, encoding \"UTF-16 BE\"); --fix cannot read it "
          "[unknown-encoding]"}},
        {"bytes of another code page",
         "\xC0\xC1\xC2\xE0\n"s,
         {"1:1: error: not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not "
          "Hebrew text in Windows-1255; open it in the program that made it and save it as Unicode "
          "(in Notepad: Save As, encoding \"UTF-16 BE\"); --fix cannot read it "
          "[unknown-encoding]"}},
        {"visual order",
         ucs2BigEndianFile(U"השמ ןהכ\n1 ח\"ש\nםוחנ יול\n"),
         {"1:5: error: the Hebrew seems stored in visual order, each line reversed: words that "
          "begin with a final letter: 2, that end with one: 0 (a guess from the letters); "
          "contract-encoder keeps the letters in this order. Save the list again in logical order "
          "(as Unicode, or ISO-8859-8-I) from the program that made it; --fix does not reverse it "
          "[visual-order]"}},
        {"odd length",
         ucs2BigEndianFile(U"כהן\n12") + "\x05",
         {"2:3: error: odd length: the file ends in half a character; contract-encoder stops with "
          "\"Error while reading l.txt\"; --fix leaves the half out [odd-length]"}},
        {"a data line first",
         ucs2BigEndianFile(U"\r\n\n12\nכהן\n"),
         {"3:1: error: the first line is a data line: contract-encoder stops with \"Contract "
          "rawData is not beginning with name\"; begin the list with the name of its first "
          "contract [data-line-first]"}},
        {"geresh",
         ucs2BigEndianFile(U"ח\u05F3ן\n1"),
         {"1:2: warning: ׳ U+05F3 hebrew punctuation geresh is not in the table: write ' (U+0027) "
          "instead; --fix does [look-alike]"}},
        {"gershayim and the double prime",
         ucs2BigEndianFile(U"שח\n12 ש\u05F4ח ש\u2033ח"),
         {"2:5: warning: ״ U+05F4 hebrew punctuation gershayim is not in the table: write \" "
          "(U+0022) instead; --fix does [look-alike]",
          "2:9: warning: ″ U+2033 double prime is not in the table: write \" (U+0022) instead; "
          "--fix does [look-alike]"}},
        {"maqaf and the minus sign",
         ucs2BigEndianFile(U"בן\u05BEדוד\n1\u22122"),
         {"1:3: warning: ־ U+05BE hebrew punctuation maqaf is not in the table: write - (U+002D) "
          "instead; --fix does [look-alike]",
          "2:2: warning: − U+2212 minus sign is not in the table: write - (U+002D) instead; --fix "
          "does [look-alike]"}},
        {"en dash",
         ucs2BigEndianFile(U"א\n12\u201334"),
         {"2:3: warning: – U+2013 en dash is not in the table: write - (U+002D) instead; --fix "
          "does [look-alike]"}},
        {"spaces of other widths",
         ucs2BigEndianFile(U"כהן\u00A0מ\u2009ש\u202Fה\n1\u20072"),
         {"1:4: warning: U+00A0 no-break space is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]",
          "1:6: warning: U+2009 thin space is not in the table: write a space (U+0020) instead; "
          "--fix does [look-alike]",
          "1:8: warning: U+202F narrow no-break space is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]",
          "2:2: warning: U+2007 figure space is not in the table: write a space (U+0020) instead; "
          "--fix does [look-alike]"}},
        {"niqqud",
         ucs2BigEndianFile(U"שָׁלוֹם\n1"),
         {"1:2: warning: U+05B8 hebrew point qamats is not in the table: remove it; --fix does "
          "[hebrew-point]",
          "1:3: warning: U+05C1 hebrew point shin dot is not in the table: remove it; --fix does "
          "[hebrew-point]",
          "1:6: warning: U+05B9 hebrew point holam is not in the table: remove it; --fix does "
          "[hebrew-point]"}},
        {"presentation forms",
         ucs2BigEndianFile(U"\uFB2Aלום \uFB31ית \uFB4Bלם\n1"),
         {"1:1: warning: שׁ U+FB2A hebrew letter shin with shin dot is not in the table: write ש "
          "(U+05E9) instead; --fix does [look-alike]",
          "1:6: warning: בּ U+FB31 hebrew letter bet with dagesh is not in the table: write ב "
          "(U+05D1) instead; --fix does [look-alike]",
          "1:10: warning: וֹ U+FB4B hebrew letter vav with holam is not in the table: write ו "
          "(U+05D5) instead; --fix does [look-alike]"}},
        {"direction marks",
         ucs2BigEndianFile(U"\u200Fא\u202Bב\u2069\n1"),
         {"1:1: warning: U+200F right-to-left mark is not in the table: remove it; --fix does "
          "[invisible-character]",
          "1:3: warning: U+202B right-to-left embedding is not in the table: remove it; --fix does "
          "[invisible-character]",
          "1:5: warning: U+2069 pop directional isolate is not in the table: remove it; --fix does "
          "[invisible-character]"}},
        {"a soft hyphen",
         ucs2BigEndianFile(U"כה\u00ADן\n1"),
         {"1:3: warning: U+00AD soft hyphen is not in the table: remove it; --fix does "
          "[invisible-character]"}},
        {"Arabic-Indic digits",
         ucs2BigEndianFile(U"א\n1\u0662\u06F3"),
         {"2:2: warning: ٢ U+0662 arabic-indic digit two is not in the table: write 2 (U+0032) "
          "instead; --fix does [look-alike]",
          "2:3: warning: ۳ U+06F3 extended arabic-indic digit three is not in the table: write 3 "
          "(U+0033) instead; --fix does [look-alike]"}},
        {"a line separator",
         ucs2BigEndianFile(U"א\u20281\n2"),
         {"1:2: warning: U+2028 line separator is not in the table: editors may show a line break "
          "here, contract-encoder does not; --fix puts a line break (CR LF) in its place "
          "[line-separator]"}},
        {"Word's manual line break and page break",
         ucs2BigEndianFile(U"כהן משה\v4821-0051234\fלוי\n2"),
         {"1:8: warning: U+000B line tabulation is not in the table: editors may show a line "
          "break here, contract-encoder does not; --fix puts a line break (CR LF) in its place "
          "[line-separator]",
          "1:21: warning: U+000C form feed is not in the table: editors may show a line break "
          "here, contract-encoder does not; --fix puts a line break (CR LF) in its place "
          "[line-separator]"}},
        {"a DOS end-of-file mark at the end of the list",
         ucs2BigEndianFile(U"א\r\n1\r\n\u001A"),
         {"3:1: warning: U+001A substitute at the end of the list: an end-of-file mark of older "
          "programs; contract-encoder writes code 255 for it, on a line of its own a contract; "
          "--fix removes it [end-of-file-mark]"}},
        {"a DOS end-of-file mark of several, spaces after it: one finding",
         ucs2BigEndianFile(U"א\r\n1\u001A\u001A "),
         {"2:2: warning: U+001A substitute at the end of the list: an end-of-file mark of older "
          "programs; contract-encoder writes code 255 for it, on a line of its own a contract; "
          "--fix removes it [end-of-file-mark]",
          "2:4: warning: spaces at the end of the line: contract-encoder keeps them as part of it; "
          "--fix removes them [trailing-space]"}},
        {"a DOS end-of-file mark inside the quoted cell that ends the list",
         ucs2BigEndianFile(U"א\r\n1\r\n\"ב\u001A\""),
         {"3:1: warning: the line is a cell in quotation marks, as Excel saves a sheet as CSV: "
          "contract-encoder keeps the marks, and the line is a name line; --fix takes them off "
          "[csv-quoted]",
          "3:3: warning: U+001A substitute at the end of the list: an end-of-file mark of older "
          "programs; contract-encoder writes code 255 for it, on a line of its own a contract; "
          "--fix removes it [end-of-file-mark]"}},
        {"a U+001A before two joined files is a character like the others",
         ucs2BigEndianFile(U"א\r\n1\u001A\uFEFF"),
         {"2:2: warning: U+001A substitute is not in the table: contract-encoder writes code 255 "
          "in its place; write it another way or remove it (--fix leaves it) [not-in-table]",
          "2:3: warning: U+FEFF zero width no-break space after text: two files were joined "
          "here, and the first did not end with a line break; --fix puts a line break (CR LF) in "
          "its place [joined-files]"}},
        {"a U+001A inside the list is a character like the others",
         ucs2BigEndianFile(U"א\u001Aב\n1"),
         {"1:2: warning: U+001A substitute is not in the table: contract-encoder writes code 255 "
          "in its place; write it another way or remove it (--fix leaves it) [not-in-table]"}},
        {"Hebrew lost as question marks: one finding a run, and an error for the words",
         ucs2BigEndianFile(U"??? ???\n1 ?\"?\nמה??\n2 ?"),
         {"1:1: warning: question marks \"???\" are not in the table: contract-encoder writes code "
          "255 for each; write what they stand for or remove them (--fix leaves them) "
          "[not-in-table]",
          "1:1: error: words of question marks: the letters were lost when the list was saved in a "
          "code page without Hebrew, each letter made \"?\"; nothing can bring them back: save "
          "the list again as Unicode from the program that made it (in Notepad: Save As, "
          "encoding \"UTF-16 BE\") [lost-letters]",
          "1:5: warning: question marks \"???\" are not in the table: contract-encoder writes code "
          "255 for each; write what they stand for or remove them (--fix leaves them) "
          "[not-in-table]",
          "2:3: warning: question marks \"?\"?\" are not in the table: contract-encoder writes "
          "code 255 for each; write what they stand for or remove them (--fix leaves them) "
          "[not-in-table]",
          "3:3: warning: question marks \"??\" are not in the table: contract-encoder writes code "
          "255 for each; write what they stand for or remove them (--fix leaves them) "
          "[not-in-table]",
          "4:3: warning: ? U+003F question mark is not in the table: contract-encoder writes code "
          "255 in its place; write it another way or remove it (--fix leaves it) "
          "[not-in-table]"}},
        {"question marks in a name are no lost letters",
         ucs2BigEndianFile(U"מה??\n1"),
         {"1:3: warning: question marks \"??\" are not in the table: contract-encoder writes code "
          "255 for each; write what they stand for or remove them (--fix leaves them) "
          "[not-in-table]"}},
        {"a control character, by its name",
         ucs2BigEndianFile(U"א\u0001\n1"),
         {"1:2: warning: U+0001 start of heading is not in the table: contract-encoder writes "
          "code 255 in its place; write it another way or remove it (--fix leaves it) "
          "[not-in-table]"}},
        {"a character without a repair",
         ucs2BigEndianFile(U"א €\n1"),
         {"1:3: warning: € U+20AC euro sign is not in the table: contract-encoder writes code 255 "
          "in its place; write it another way or remove it (--fix leaves it) [not-in-table]"}},
        {"Latin letters",
         ucs2BigEndianFile(U"IBM ישראל\n1 x"),
         {"1:1: warning: Latin letters \"IBM\" are not in the table: contract-encoder writes code "
          "255 for each; write them in Hebrew letters or remove them (--fix leaves them) "
          "[latin-letters]",
          "2:3: warning: Latin letters \"x\" are not in the table: contract-encoder writes code "
          "255 for each; write them in Hebrew letters or remove them (--fix leaves them) "
          "[latin-letters]"}},
        {"a carriage return alone",
         ucs2BigEndianFile(U"א\rב\r\n12\r"),
         {"1:2: warning: a carriage return alone: editors show a line break here, but "
          "contract-encoder drops it and joins this line and the next; --fix makes it a line break "
          "(CR LF) [lone-cr]",
          "3:3: warning: a carriage return alone: editors show a line break here, but "
          "contract-encoder drops it and joins this line and the next; --fix makes it a line break "
          "(CR LF) [lone-cr]"}},
        {"a line that looks blank",
         ucs2BigEndianFile(U"א\n1\n \t\u200F\nב\n"),
         {"3:1: warning: the line looks empty but holds spaces, tabs or invisible characters: "
          "contract-encoder starts a contract with a blank name here; --fix empties the line "
          "[blank-line]",
          "3:2: warning: U+0009 character tabulation is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]",
          "3:3: warning: U+200F right-to-left mark is not in the table: remove it; --fix does "
          "[invisible-character]"}},
        {"spaces at the end",
         ucs2BigEndianFile(U"א \n1\u00A0\t\u200F\n"),
         {"1:2: warning: spaces at the end of the line: contract-encoder keeps them as part of it; "
          "--fix removes them [trailing-space]",
          "2:2: warning: U+00A0 no-break space is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]",
          "2:2: warning: spaces at the end of the line: contract-encoder keeps them as part of it; "
          "--fix removes them [trailing-space]",
          "2:3: warning: U+0009 character tabulation is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]",
          "2:4: warning: U+200F right-to-left mark is not in the table: remove it; --fix does "
          "[invisible-character]"}},
        {"an indented data line",
         ucs2BigEndianFile(U"א\n1\n  12\n\u200F3\n א\n"),
         {"3:1: warning: spaces or invisible characters before the first digit: contract-encoder "
          "takes the line as a name line, a contract named by its digits; --fix removes them, and "
          "the line becomes a data line of the contract above [indented-data-line]",
          "4:1: warning: U+200F right-to-left mark is not in the table: remove it; --fix does "
          "[invisible-character]",
          "4:1: warning: spaces or invisible characters before the first digit: contract-encoder "
          "takes the line as a name line, a contract named by its digits; --fix removes them, and "
          "the line becomes a data line of the contract above [indented-data-line]"}},
        {"a data line that reads like a name",
         ucs2BigEndianFile(U"א\n1\n3 כוכבים בע\"מ\n12 ש\"ח\n12 שקל\n"),
         {"3:1: warning: the line begins with a digit, so contract-encoder adds it to the contract "
          "above as a data line, but it reads like a name: if it is one, write it with a letter "
          "first; --fix leaves it [name-like-data-line]"}},
        {"a sign before a number",
         ucs2BigEndianFile(U"א\n1\n\u20AA 1,200.00\n"),
         {"3:1: warning: ₪ U+20AA new sheqel sign is not in the table: contract-encoder writes "
          "code 255 in its place; write it another way or remove it (--fix leaves it) "
          "[not-in-table]",
          "3:1: warning: the line begins with ₪ U+20AA new sheqel sign, which is not in the table, "
          "then a number: contract-encoder takes it as a name line, a contract of its own; if it "
          "is a data line, put the sign after the number or remove it; --fix leaves it "
          "[sign-before-number]"}},
        {"two files joined",
         ucs2BigEndianFile(U"א\n1\uFEFFב\n2\n"),
         {"2:2: warning: U+FEFF zero width no-break space after text: two files were joined here, "
          "and the first did not end with a line break; --fix puts a line break (CR LF) in its "
          "place [joined-files]"}},
        {"names and no data lines",
         ucs2BigEndianFile(U"\nא\nב\n"),
         {"2:1: warning: the list has names and no data lines: each line is a contract of its own "
          "with no data; a data line begins with a digit [no-data-lines]"}},
        {"cells quoted as in a CSV of one column",
         ucs2BigEndianFile(U"א\n\"1,200.50\"\n\"4821 ש\"\"ח\"\n"),
         {"1:1: warning: the list has names and no data lines: each line is a contract of its own "
          "with no data; a data line begins with a digit [no-data-lines]",
          "2:1: warning: the line is a cell in quotation marks, as Excel saves a sheet as CSV: "
          "contract-encoder keeps the marks, and the line is a name line; --fix takes them off "
          "[csv-quoted]",
          "3:1: warning: the line is a cell in quotation marks, as Excel saves a sheet as CSV: "
          "contract-encoder keeps the marks, and the line is a name line; --fix takes them off "
          "[csv-quoted]"}},
        {"a sheet of tabs: --fix leaves the tabs for --columns",
         ucs2BigEndianFile(U"שם\tחשבון\r\nכהן\tלוי\r\n"),
         {"1:1: error: the list looks like a sheet saved as CSV (a guess from its shape): 2 cells "
          "in every row, separated by tabs; contract-encoder reads each row as one line, its "
          "first cell with the others. --fix --columns writes each row's first cell as a name line "
          "and each further cell that begins with a digit as a data line below it; a further cell "
          "of text goes on the name line [csv-columns]",
          "1:1: warning: the list has names and no data lines: each line is a contract of its own "
          "with no data; a data line begins with a digit [no-data-lines]",
          "1:3: warning: U+0009 character tabulation between the cells of a sheet: --fix leaves "
          "it, --fix --columns splits the row there [csv-columns]",
          "2:4: warning: U+0009 character tabulation between the cells of a sheet: --fix leaves "
          "it, --fix --columns splits the row there [csv-columns]"}},
        {"a sheet of several columns",
         ucs2BigEndianFile(U"שם;חשבון\r\nכהן;4821\r\nלוי;\r\n"),
         {"1:1: error: the list looks like a sheet saved as CSV (a guess from its shape): 2 cells "
          "in every row, separated by semicolons; contract-encoder reads each row as one line, its "
          "first cell with the others. --fix --columns writes each row's first cell as a name line "
          "and each further cell that begins with a digit as a data line below it; a further cell "
          "of text goes on the name line; the first row, a header, is left out [csv-columns]",
          "1:1: warning: the list has names and no data lines: each line is a contract of its own "
          "with no data; a data line begins with a digit [no-data-lines]",
          "1:3: warning: ; U+003B is not in the table: contract-encoder writes code 255 in its "
          "place; write it another way or remove it (--fix leaves it) [not-in-table]",
          "2:4: warning: ; U+003B is not in the table: contract-encoder writes code 255 in its "
          "place; write it another way or remove it (--fix leaves it) [not-in-table]",
          "3:4: warning: ; U+003B is not in the table: contract-encoder writes code 255 in its "
          "place; write it another way or remove it (--fix leaves it) [not-in-table]"}},
        {"a tab between a name and a number",
         ucs2BigEndianFile(U"כהן\t4821\nלוי\t\tב\n1"),
         {"1:4: warning: a tab between a name and a number, as two cells copied from a sheet: "
          "contract-encoder keeps both on one name line, the number part of the name; --fix "
          "--columns puts the number on a data line of its own [tab-before-number]",
          "2:4: warning: U+0009 character tabulation is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]",
          "2:5: warning: U+0009 character tabulation is not in the table: write a space (U+0020) "
          "instead; --fix does [look-alike]"}},
        {"columns after surrogate pairs and CRLF",
         ucs2BigEndianFile(U"א\r\n😀😀\u2013\r\n1"),
         {"2:1: warning: 😀 U+1F600 is not in the table: contract-encoder writes code 255 in its "
          "place; write it another way or remove it (--fix leaves it) [not-in-table]",
          "2:2: warning: 😀 U+1F600 is not in the table: contract-encoder writes code 255 in its "
          "place; write it another way or remove it (--fix leaves it) [not-in-table]",
          "2:3: warning: – U+2013 en dash is not in the table: write - (U+002D) instead; --fix "
          "does [look-alike]"}},
        {"a lone surrogate",
         ucs2BigEndianFile(U"א\n1") + "\xDC\x00"s,
         {"2:2: warning: U+DC00 is not in the table: contract-encoder writes code 255 in its "
          "place; write it another way or remove it (--fix leaves it) [not-in-table]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vectors are compared as a whole, so order and number count as well as wording. When
        // they differ, the test prints both.
        EXPECT_EQ(findingsOf(c.bytes), c.findings);
    }
}

// The shapes of lines are found alike in every encoding a list is read in: only the finding
// of the encoding itself is added.
TEST(CheckList, FindsTheShapesOfLinesInEveryEncoding) {
    const std::u32string text =
        U"כהן משה \r\n \u200F4821-0051234 ש\"ח\r\n\t\r\nלוי\rשרה\r\n3 כוכבים בע\"מ\r\n"
        U"\"1,200.50\"\r\nכהן\t4821\r\n";
    // UCS-2 big-endian is the form that contract-encoder reads, so this list draws no finding
    // about its encoding and can serve as the measure for the others.
    const std::vector<std::string> expected = findingsOf(ucs2BigEndianFile(text));
    // Guards the comparison below: if the check stopped finding these shapes altogether, the lists
    // would still be equal, but empty.
    ASSERT_EQ(expected.size(), 9u);
    const std::pair<const char*, std::string> encodings[] = {
        {"UTF-8", utf8(text)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8(text)},
        {"UTF-16 little-endian", utf16LittleEndian(text)},
        {"Windows-1255", test::windows1255<char32_t>(text)},
    };
    for (const auto& [name, bytes] : encodings) {
        SCOPED_TRACE(name);
        std::vector<std::string> found = findingsOf(bytes);
        // Has to stop the test and not just fail it, because the next lines read and erase the
        // first element.
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(found[0].starts_with("1:1: error: ")) << found[0];
        // With the finding of the encoding gone, the rest must match to the column. That holds
        // only if positions are counted in decoded characters, as the same letter takes one byte
        // in Windows-1255, two in UTF-8 and two in UTF-16.
        found.erase(found.begin());
        EXPECT_EQ(found, expected);
    }
}

// Covers what the printed lines of the test above do not show by themselves: the rule as a field
// of the finding and the flag that says whether --fix repairs it.
TEST(CheckList, EachFindingHasItsRuleAndSaysWhetherFixRepairsIt) {
    struct Case {
        std::string bytes;
        std::string_view rule;
        bool fixable;
    };
    // Here a list may draw other findings besides the one looked for. The case for
    // hebrew-ansi-line has one line in UTF-8 and one in Windows-1255, so neither encoding fits the
    // whole file. The two garbled cases come from UTF-8 read as Windows-1255: כו is D7 9B D7 95,
    // which turns into U+05F3 U+203A U+05F3 U+2022. In the last case the second U+05F3 has lost
    // its other half, and the finding is then not fixable.
    const std::vector<Case> cases = {
        {"\xFE\x80\x81", "unknown-encoding", false},
        {utf8(U"כהן\n1"), "not-ucs2", true},
        {"\xEB\xE4\xEF\n1"s, "hebrew-ansi", true},
        {ucs2BigEndianFile(U"םולש\n1"), "visual-order", false},
        {ucs2BigEndianFile(U"כהן\n12") + "\x05", "odd-length", true},
        {ucs2BigEndianFile(U"12\nכהן\n"), "data-line-first", false},
        {ucs2BigEndianFile(U"כהן\n"), "no-data-lines", false},
        {ucs2BigEndianFile(U"ח\u05F3ן\n1"), "look-alike", true},
        {ucs2BigEndianFile(U"ש\u05B8\n1"), "hebrew-point", true},
        {ucs2BigEndianFile(U"\u200Fא\n1"), "invisible-character", true},
        {ucs2BigEndianFile(U"א\u20291"), "line-separator", true},
        {ucs2BigEndianFile(U"א €\n1"), "not-in-table", false},
        {ucs2BigEndianFile(U"IBM\n1"), "latin-letters", false},
        {ucs2BigEndianFile(U"א\r1"), "lone-cr", true},
        {ucs2BigEndianFile(U"א\n1\n \n"), "blank-line", true},
        {ucs2BigEndianFile(U"א \n1"), "trailing-space", true},
        {ucs2BigEndianFile(U"א\n1\n 2"), "indented-data-line", true},
        {ucs2BigEndianFile(U"א\n3 כוכבים בע\"מ"), "name-like-data-line", false},
        {ucs2BigEndianFile(U"א\n1\n$2"), "sign-before-number", false},
        {ucs2BigEndianFile(U"א\uFEFFב\n1"), "joined-files", true},
        {ucs2BigEndianFile(U"א\n1\u001A"), "end-of-file-mark", true},
        {""s, "empty-list", false},
        {ucs2BigEndianFile(U"??? ??\n1"), "lost-letters", false},
        {"\x8B\x84\x8F \x8E\x99\x84\n1"s, "dos-hebrew", true},
        {"כהן\n\xEB\xE4\xEF \xEC\xE5\xE9\n1"s, "hebrew-ansi-line", true},
        {ucs2BigEndianFile(U"א&quot;ב\n1"), "html-entity", true},
        {ucs2BigEndianFile(U"\u05F3\u203A\u05F3\u2022\n1"), "garbled-hebrew", true},
        {ucs2BigEndianFile(U"\u05F3\u203A\u05F3\n1"), "garbled-hebrew-unsure", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const Report report = checkList(decodeList(bytesOf(c.bytes)), "l.txt");
        // Takes the first finding of the rule, so in a case that draws several of one rule the
        // flag of the later ones is not looked at.
        const auto found = std::find_if(report.findings.begin(), report.findings.end(),
                                        [&](const Finding& f) { return f.rule == c.rule; });
        // An assertion that ends the test, since found is dereferenced next and would point past
        // the last finding.
        ASSERT_NE(found, report.findings.end());
        EXPECT_EQ(found->fixable, c.fixable);
    }
}

// Only what an export writes for a character is an entity, and what one decodes to never makes
// an entity of the text after it, so that --fix decodes once and for all.
TEST(Entities, DecodeWhatStandsForACharacterAndNothingElse) {
    // The third case is decoded through its layers: &amp;amp;#39; becomes &amp;#39;, then &#39;
    // and at last an apostrophe. The next two stay for the most part: no semicolon, capitals, an
    // unknown name, or a number that is zero, a surrogate, above U+10FFFF or not well formed. In
    // the last, &#113; is the letter q, and decoded it would make &quot; with the & before it, so
    // it is left alone, as are the references to a digit and a semicolon.
    const std::vector<std::pair<std::u32string, std::u32string>> cases = {
        {U"&quot;&#39;&apos;&amp;&lt;&gt;&nbsp;", U"\"'\'&<>\u00A0"},
        {U"&#1488;&#x5D1;&#X5D2;", U"אבג"},
        {U"&amp;quot;&amp;amp;#39;", U"\"'"},
        {U"&amp;x &amp ;&quot &QUOT; &bogus;", U"&x &amp ;&quot &QUOT; &bogus;"},
        {U"&#0; &#xD800; &#x110000; &#; &#x; &#12a;", U"&#0; &#xD800; &#x110000; &#; &#x; &#12a;"},
        {U"&&#113;uot; &#49;2 &#59;", U"&&#113;uot; &#49;2 &#59;"},
    };
    for (const auto& [text, decoded] : cases) {
        SCOPED_TRACE(testing::PrintToString(utf16Of(text)));
        std::u32string out;
        decodeEntities(text, out);
        // decodeEntities leaves out empty when there is nothing to decode, and the text then
        // stands as it was. This cannot be mistaken for an empty result, since each entity that is
        // decoded gives a character.
        EXPECT_EQ(out.empty() ? text : out, decoded);
    }
}

TEST(CheckList, CountsAsTheEncoderGroups) {
    // The carriage return is dropped before the line is classed: "\r12" is a data line.
    const Report report =
        checkList(decodeList(bytesOf(ucs2BigEndianFile(U"א\n\r12\n\nב\n3\n  4\n"))), "l.txt");
    // The three contracts are א, ב and the line "  4", which begins with spaces and is therefore a
    // name line. The two data lines are "\r12" and "3". The blank line between them counts as
    // neither.
    EXPECT_EQ(report.contracts, 3u);
    EXPECT_EQ(report.dataLines, 2u);
    EXPECT_EQ(report.errors, 0u);
    EXPECT_EQ(report.warnings, 2u);  // the carriage return alone, the indented line
}

// Two kinds of character come 150 times each, taking turns, and the en dash once. Warnings count
// them all, 150 + 150 + 1 = 301, but the findings stop at a hundred of a kind, 100 + 100 + 1 =
// 201, and the 50 left over of each kind go to unlisted. The limit holds for each kind by itself:
// the en dash, at column 1 + 300 + 1 = 302, is listed although two other kinds ran over before it.
TEST(CheckList, ListsTheFirstHundredOfAKindAndCountsTheRest) {
    std::u32string text = U"א";
    for (int i = 0; i < 150; ++i) {
        text += U"\u200F\u20AC";
    }
    text += U"\u2013\n1";
    const Report report = checkList(decodeList(bytesOf(ucs2BigEndianFile(text))), "l.txt");
    EXPECT_EQ(report.warnings, 301u);
    ASSERT_EQ(report.findings.size(), 201u);
    EXPECT_EQ(report.findings.back().column, 302u);  // a kind of its own is still listed
    // The size has to be right before the two entries are read by index. They stand in the order
    // in which the kinds first appear in the text.
    ASSERT_EQ(report.unlisted.size(), 2u);
    EXPECT_EQ(report.unlisted[0].kind, "U+200F right-to-left mark");
    EXPECT_EQ(report.unlisted[0].count, 50u);
    EXPECT_EQ(report.unlisted[0].rule, "invisible-character");
    EXPECT_EQ(report.unlisted[1].kind, "€ U+20AC euro sign");
    EXPECT_EQ(report.unlisted[1].count, 50u);
    EXPECT_EQ(report.unlisted[1].rule, "not-in-table");
}

// The tabs of a sheet are counted under the rule their findings take once the list is known
// to be a sheet.
TEST(CheckList, TheTabsOfASheetPastTheFirstHundredAreOfItsRule) {
    // Every row has two cells with a tab between them, which makes the list a sheet. Of the 102
    // tabs, 100 are listed and 2 counted. Their rule has to be csv-columns in both places and not
    // look-alike, the rule of a tab elsewhere.
    std::u32string text;
    for (int i = 0; i < 102; ++i) {
        text += U"כהן\tלוי\n";
    }
    // checkText takes the text already decoded, so no finding about an encoding can come in
    // between.
    const Report report = checkText(text);
    ASSERT_EQ(report.unlisted.size(), 1u);
    EXPECT_EQ(report.unlisted[0].kind, "U+0009 character tabulation");
    EXPECT_EQ(report.unlisted[0].count, 2u);
    EXPECT_EQ(report.unlisted[0].rule, "csv-columns");
    EXPECT_EQ(report.findings.back().rule, "csv-columns");  // a tab
}

TEST(CheckList, MoreContractsThanTheHeaderCounts) {
    std::u32string text;
    for (int i = 0; i < 65537; ++i) {
        text += U"א\n";
    }
    // A single data line, so that the list does not also draw the finding for names without data
    // and the one expected finding stays alone.
    text += U"1";
    const Report report = checkList(decodeList(bytesOf(ucs2BigEndianFile(text))), "l.txt");
    EXPECT_EQ(report.contracts, 65537u);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].line, 65536u);
    EXPECT_EQ(report.findings[0].message,
              "contract 65536 is one too many: contract-encoder stops with \"Too many "
              "contracts: 65537, at most 65535 fit\"");
}

// --fix puts no line break in where the line breaks would make a list that fits a contracts
// file too large for one: the findings it would mend with one say that it leaves them, and
// why, in the list and in what --fix makes of it.
TEST(RepairList, LineBreaksThatWouldMakeTooManyContractsAreLeftAndSaidToBe) {
    // With the line that a case adds, the list has 65535 contracts, just as many as fit. A break
    // between א and ב would make two names of that line and 65536 contracts, so it may not be put
    // in. A break between א and 1 makes a name and a data line, the number of contracts stays the
    // same, and the repair goes ahead.
    std::u32string names;
    for (int i = 0; i < 65534; ++i) {
        names += U"א\n";
    }
    // The number named is what the list would have after the repair, 65534 + 2, and not what it
    // has now.
    const std::string left =
        "--fix leaves it: with the line breaks it would put in, the list would have 65536 "
        "contracts, and at most 65535 fit";
    struct Case {
        const char* name;
        std::u32string last;  // the 65535th contract
        std::u32string repaired;
        std::string finding;  // at the line break, the contracts file's size aside
    };
    const std::vector<Case> cases = {
        {"a carriage return alone", U"א\rב", U"א\rב",
         "65535:2: warning: a carriage return alone: editors show a line break here, but "
         "contract-encoder drops it and joins this line and the next; " +
             left + " [lone-cr]"},
        {"a line separator", U"א\u2028ב", U"א\u2028ב",
         "65535:2: warning: U+2028 line separator is not in the table: editors may show a line "
         "break here, contract-encoder does not; " +
             left + " [line-separator]"},
        {"two files joined", U"א\uFEFFב", U"א\uFEFFב",
         "65535:2: warning: U+FEFF zero width no-break space after text: two files were joined "
         "here, and the first did not end with a line break; " +
             left + " [joined-files]"},
        {"a line break that makes a data line fits", U"א\r1", U"א\r\n1",
         "65535:2: warning: a carriage return alone: editors show a line break here, but "
         "contract-encoder drops it and joins this line and the next; --fix makes it a line "
         "break (CR LF) [lone-cr]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepairedText repaired = repairList(names + c.last);
        EXPECT_EQ(repaired.text, names + c.repaired);
        // Prints the findings much as contract-check does, with the word fixable added where the
        // flag is set, so that one comparison covers position, message, rule and flag. The finding
        // for a list without data lines is passed over, because these lists are nearly all names
        // and it has nothing to do with line breaks. The word warning is written here and not
        // taken from the finding.
        const auto findings = [](std::u32string_view text) {
            std::vector<std::string> found;
            for (const Finding& finding : checkText(text).findings) {
                if (finding.rule != "no-data-lines") {
                    found.push_back(
                        std::to_string(finding.line) + ":" + std::to_string(finding.column) +
                        ": warning: " + finding.message + " [" + std::string(finding.rule) + "]" +
                        (finding.fixable ? " fixable" : ""));
                }
            }
            return found;
        };
        // True for the last case alone, where the break fits. There the finding must be marked
        // fixable and be gone after the repair; in the other cases it must not be marked, and must
        // be found again word for word.
        const bool fixed = c.repaired != c.last;
        EXPECT_EQ(findings(names + c.last),
                  std::vector<std::string>{c.finding + (fixed ? " fixable" : "")});
        // What is left is said the same way, and stays.
        EXPECT_EQ(findings(repaired.text),
                  fixed ? std::vector<std::string>{} : std::vector<std::string>{c.finding});
        // Whether the breaks fit is worked out anew from the repaired text, and the answer must be
        // the same, or a second --fix would put in what the first left out.
        EXPECT_EQ(repairList(repaired.text).text, repaired.text);
    }
}

// Goes through the table itself, so a row added to it is tested without a change here.
TEST(RepairList, EachLookAlike) {
    for (const LookAlike& row : lookAlikes) {
        SCOPED_TRACE(codePointName(row.ch));
        // A character between two letters, in place of c.
        const auto between = [](std::u32string_view c) {
            // The letters on both sides keep the character away from the ends of the line, where
            // other rules would step in: spaces at the end are removed as such, and U+FEFF at the
            // start of a line is taken for a mark.
            std::u32string text = U"א";
            text += c;
            text += U"ב\r\n";
            return text;
        };
        const std::u32string text = between(std::u32string(1, row.ch));
        const bool joined = row.ch == 0xFEFF;  // after text, the mark of two joined files
        // Three outcomes: a row that is not repaired leaves the text as it was; U+FEFF after a
        // letter becomes a line break, whatever its row says; any other row gives its replacement,
        // which is empty for a character that is removed. An en dash, for example, gives
        // "א-ב\r\n". Copying the replacement unit by unit into UTF-32 is right only while no
        // replacement needs a surrogate pair.
        const std::u32string expected =
            !isRepaired(row) ? text
            : joined         ? between(U"\r\n")
                     : between(std::u32string(row.replacement.begin(), row.replacement.end()));
        const RepairedText repaired = repairList(text);
        EXPECT_EQ(repaired.text, expected);
        // Joined files are reported among the repairs of lines, in summary.lines, so for them the
        // count of character repairs has to stay empty, just as for a character that nothing is
        // done to.
        if (isRepaired(row) && !joined) {
            ASSERT_EQ(repaired.summary.repairs.size(), 1u);
            EXPECT_EQ(repaired.summary.repairs[0].ch, row.ch);
            EXPECT_EQ(repaired.summary.repairs[0].count, 1u);
        } else {
            EXPECT_TRUE(repaired.summary.repairs.empty());
        }
    }
}

// The euro sign and 😀 have no repair, and the mixture of CR LF, LF and an empty line must come out
// as it went in: repairing a list does not make its line breaks uniform.
TEST(RepairList, KeepsEverythingElse) {
    std::u32string text = U"€😀\r\nא\n\n";
    text += char32_t{0xDC00};
    EXPECT_EQ(repairList(text).text, text);
    EXPECT_TRUE(repairList(text).summary.repairs.empty());
}

// Each case gives the text after the repair and the account of it, so a repair that is done but
// not told, or told but not done, fails.
TEST(RepairList, LinesThatLookRightAndAreNot) {
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string repaired;
        std::vector<std::string> lines;  // what it says it did to whole lines
    };
    // Mind what is counted. Spaces are counted by line: two lines ending in two blanks each give
    // 2. U+001A is counted by character: three in a row give 3. Where the text changes and the
    // account is empty, as for line separators and for a mark at the start, the repair is one of
    // characters and is not told among the lines. In a quoted cell that ends in a space and
    // U+001A, taking off the quotes and the U+001A brings the space to the end of the line, so it
    // goes as well.
    const std::vector<Case> cases = {
        {"a line of blanks",
         U"א\n1\n \t\u200F\nב\n",
         U"א\n1\n\nב\n",
         {"1 x a line that looked empty emptied"}},
        {"spaces at the end",
         U"א \t\n1  \r\n",
         U"א\n1\r\n",
         {"2 x spaces at the end of a line removed"}},
        {"spaces before a data line's digit",
         U"א\n  12\n",
         U"א\n12\n",
         {"1 x spaces before a line's first digit removed"}},
        {"a carriage return alone",
         U"א\r1\r\rב",
         U"א\r\n1\r\n\r\nב",
         {"3 x a carriage return alone made a line break (CR LF)"}},
        {"two files joined",
         U"א\n1\uFEFFב\n2",
         U"א\n1\r\nב\n2",
         {"1 x U+FEFF zero width no-break space after text made a line break (CR LF): two files "
          "were joined there"}},
        {"a line separator", U"א\u20281", U"א\r\n1", {}},
        {"Word's manual line break and page break", U"א\v1\fב\n2", U"א\r\n1\r\nב\n2", {}},
        {"a DOS end-of-file mark on a line of its own at the end",
         U"א\r\n1\r\n\u001A",
         U"א\r\n1\r\n",
         {"1 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a DOS end-of-file mark after the last line's text",
         U"א\r\n1\u001A",
         U"א\r\n1",
         {"1 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a U+001A before the end stays", U"א\u001A\n1\n", U"א\u001A\n1\n", {}},
        {"a DOS end-of-file mark before spaces at the end",
         U"א\r\n1\u001A ",
         U"א\r\n1",
         {"1 x spaces at the end of a line removed",
          "1 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a file padded with DOS end-of-file marks",
         U"א\r\n1\r\n\u001A\u001A\u001A",
         U"א\r\n1\r\n",
         {"3 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"DOS end-of-file marks with blanks among them",
         U"א\r\n1\u001A\t\u001A\u200F\u001A",
         U"א\r\n1",
         {"1 x spaces at the end of a line removed",
          "3 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a DOS end-of-file mark inside the quoted cell that ends the list",
         U"א\r\n1\r\n\"ב\u001A\"",
         U"א\r\n1\r\nב",
         {"1 x a cell in quotation marks, as in a CSV, unquoted",
          "1 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a DOS end-of-file mark after a space inside the quoted cell that ends the list",
         U"א\r\n1\r\n\"ב \u001A\"",
         U"א\r\n1\r\nב",
         {"1 x spaces at the end of a line removed",
          "1 x a cell in quotation marks, as in a CSV, unquoted",
          "1 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a DOS end-of-file mark after a space in a quoted cell alone",
         U"\" \u001A\"",
         U"",
         {"1 x a line that looked empty emptied",
          "1 x a cell in quotation marks, as in a CSV, unquoted",
          "1 x U+001A substitute at the end of the list removed: an end-of-file mark of older "
          "programs"}},
        {"a U+001A before a line break stays", U"א\r\n1\u001A\u2029", U"א\r\n1\u001A\r\n", {}},

        {"a mark at the start of a line stays a repair of the character",
         U"\uFEFFא\n1",
         U"א\n1",
         {}},
        {"names that begin with a number stay", U"א\n3 כוכבים בע\"מ\n", U"א\n3 כוכבים בע\"מ\n", {}},
        {"a sign before a number stays", U"א\n1\n\u20AA 1\n", U"א\n1\n\u20AA 1\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepairedText repaired = repairList(c.text);
        EXPECT_EQ(repaired.text, c.repaired);
        // Compared in full and in order: blanks first, then quoted cells, then end-of-file marks,
        // whichever of these a case has.
        EXPECT_EQ(test::englishOf(repaired.summary.lines), c.lines);
        EXPECT_EQ(repairList(repaired.text).text, repaired.text);  // nothing left to do
    }
}

// A repair may make a name line a data line: it says so, and where the list would then
// begin with a data line, the line stays as it is. Most lines need no repair and are written
// as they are, without being taken apart; what stands around such a line still decides what
// becomes of it.
TEST(RepairList, SaysWhereALineChangesItsContractAndNeverMakesTheListRefused) {
    // The notes tell the user that a repair moved data to another contract, a change that the
    // repaired text does not show by itself.
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string repaired;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {"a mark before a digit",
         U"כהן\n\u200F12\nלוי\n",
         U"כהן\n12\nלוי\n",
         {"2:1: repaired, the line begins with a digit: it is now a data line of the contract of "
          "line 1, \"כהן\""}},
        {"an Arabic-Indic digit",
         U"כהן\n\u0663 ב\n",
         U"כהן\n3 ב\n",
         {"2:1: repaired, the line begins with a digit: it is now a data line of the contract of "
          "line 1, \"כהן\""}},
        {"a line of blanks above data lines",
         U"כהן\n1\n \n2\n",
         U"כהן\n1\n\n2\n",
         {"3:1: emptied, the line no longer starts a contract: the data lines below it, from line "
          "4, join the contract of line 1, \"כהן\""}},
        {"a mark before a digit first",
         U"\u200F12\nכהן\n",
         U"\u200F12\nכהן\n",
         {"1:1: left as it is: repaired, the list would begin with a data line, and "
          "contract-encoder would refuse it"}},
        {"a line of blanks first, then a data line",
         U"\r\n \t\r\n12\nכהן\n",
         U"\r\n \t\r\n12\nכהן\n",
         {"2:1: left as it is: repaired, the list would begin with a data line, and "
          "contract-encoder would refuse it"}},
        {"a line of blanks first, then a name", U" \nכהן\n1\n", U"\nכהן\n1\n", {}},
        {"a list refused already",
         U"12\n\u200F3\n",
         U"12\n3\n",
         {"2:1: repaired, the line begins with a digit: it is now a data line of no contract, as "
          "the lines above have no name"}},

        // Lines with nothing to repair among lines that change.
        {"after a carriage return alone", U"א\r1\nב\n2\n", U"א\r\n1\nב\n2\n", {}},
        {"the lines of a quoted cell", U"א\n1\n\"ב\n2 ש\"\"ח\"\n", U"א\n1\nב\r\n2 ש\"ח\n", {}},
        {"the last line of a quoted cell, then a data line",
         U"א\n1\n\"ב\nג\"\n3\n",
         U"א\n1\nב\r\nג\n3\n",
         {}},
        {"a quotation mark after a comma opens a cell", U"א\n1,\"2\n3\"\n", U"א\n1,\"2\n3\"\n", {}},
        {"after a blank line at the start", U" \nא\n1\n", U"\nא\n1\n", {}},
        {"the data line below a name emptied",
         U"א\n \n2\n",
         U"א\n\n2\n",
         {"2:1: emptied, the line no longer starts a contract: the data lines below it, from line "
          "3, join the contract of line 1, \"א\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepairedText repaired = repairList(c.text);
        EXPECT_EQ(repaired.text, c.repaired);
        std::vector<std::string> notes;
        for (const RepairNote& note : repaired.summary.notes) {
            notes.push_back(std::to_string(note.line) + ":" + std::to_string(note.column) + ": " +
                            note.message);
        }
        EXPECT_EQ(notes, c.notes);
        // Measured on both texts, so that a repair can neither turn an accepted list into a
        // refused one nor hide that a list was refused from the start.
        EXPECT_EQ(checkText(repaired.text).contentAccepted, checkText(c.text).contentAccepted);
    }
}

// Covers quoted cells, which plain --fix unquotes, and rows of several cells, which are split only
// when the columns are asked for.
TEST(RepairList, SheetsSavedAsCsv) {
    struct Case {
        const char* name;
        std::u32string text;
        // Handed to repairList as its second argument; it stands for --columns.
        bool columns;
        std::u32string repaired;
        std::vector<std::string> lines;
    };
    // The third case needs two rounds. Its line is a quotation mark, four more, a tab and a last
    // one; unquoted, the four become two and the tab ends the line; with the tab removed, two
    // quotation marks remain, which are an empty quoted cell again, and unquoting it leaves
    // nothing. With columns, a header row is dropped and its line break stays as an empty line, an
    // empty cell writes no line, and breaks between cells are CR LF while the row keeps the line
    // end it had.
    const std::vector<Case> cases = {
        {"one column: each quoted cell unquoted exactly",
         U"כהן\r\n\"4821-0051234 ש\"\"ח\"\r\n\"1,200.50\"\r\n\"\"\"\"\r\n",
         false,
         U"כהן\r\n4821-0051234 ש\"ח\r\n1,200.50\r\n\"\r\n",
         {"3 x a cell in quotation marks, as in a CSV, unquoted"}},
        {"a quotation mark not doubled is no cell",
         U"\"כהן\" ו\"בניו\"\n1",
         false,
         U"\"כהן\" ו\"בניו\"\n1",
         {}},
        {"a cell that, unquoted and repaired, is one in quotation marks again",
         U"כהן\r\n1\r\n\"\"\"\"\"\t\"",
         false,
         U"כהן\r\n1\r\n",
         {"1 x spaces at the end of a line removed",
          "2 x a cell in quotation marks, as in a CSV, unquoted"}},
        {"several columns, a header row and empty cells",
         U"שם;חשבון;סכום\r\nכהן;4821;\"1,200.50\"\r\nלוי;;8104\r\n",
         true,
         U"\r\nכהן\r\n4821\r\n1,200.50\r\nלוי\r\n8104\r\n",
         {"2 x a row of a sheet written as a name line and its data lines"}},
        {"tabs",
         U"כהן\t4821\nלוי\t\t8104 \n",
         true,
         U"כהן\r\n4821\nלוי\r\n8104\n",
         {"1 x spaces at the end of a line removed",
          "2 x a row of a sheet written as a name line and its data lines"}},
        {"a tab between a name and a number stays without --columns",
         U"כהן\t4821\n",
         false,
         U"כהן\t4821\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepairedText repaired = repairList(c.text, c.columns);
        EXPECT_EQ(repaired.text, c.repaired);
        EXPECT_EQ(test::englishOf(repaired.summary.lines), c.lines);
    }
}

// Excel's "Unicode Text" of two columns: plain --fix leaves the tabs between the cells, so
// that --fix --columns afterwards splits the rows as it does at once.
TEST(RepairList, ASheetOfTabsKeepsItsTabsForColumns) {
    // Row 2 has an en dash as well as a tab, so the two can be told apart: the plain repair has to
    // write a hyphen for the dash and still leave the tab, which it would otherwise make a space.
    const std::u32string sheet = U"שם\tמספר\r\nכהן\u2013משה\t4821-0051234\r\nלוי שרה\t8104\r\n";
    const RepairedText plain = repairList(sheet);
    EXPECT_EQ(plain.text, U"שם\tמספר\r\nכהן-משה\t4821-0051234\r\nלוי שרה\t8104\r\n");
    // A tab that stays would look like something overlooked, so the summary says that it was left
    // and for what.
    EXPECT_EQ(test::englishOf(plain.summary.lines),
              std::vector<std::string>{"tabs between the cells of a sheet left as they are, for "
                                       "--fix --columns"});
    EXPECT_EQ(repairList(plain.text).text, plain.text);
    // The order in which a user runs the two must not matter: the plain repair and then the
    // columns give the same text as the columns at once. If the plain repair made spaces of the
    // tabs, the cells could no longer be told apart afterwards.
    EXPECT_EQ(repairList(plain.text, true).text, repairList(sheet, true).text);
    EXPECT_EQ(repairList(sheet, true).text, U"\r\nכהן-משה\r\n4821-0051234\r\nלוי שרה\r\n8104\r\n");
    // Excel writes a tab beside an empty cell too: it stays where the sheet would be none
    // without it, and a check of the repaired list finds nothing that --fix would mend.
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string repaired;
        bool sheet;  // whether the repair leaves a sheet of tabs
    };
    const std::vector<Case> cases = {
        {"a tab the row ends with, beside an empty cell, stays", U"שם\tמספר\t\r\nכהן\t4821\t\r\n",
         U"שם\tמספר\t\r\nכהן\t4821\t\r\n", true},
        {"an empty last cell in one row", U"שם\tמספר\r\nכהן\t4821\r\nלוי\t\r\n",
         U"שם\tמספר\r\nכהן\t4821\r\nלוי\t\r\n", true},
        {"an empty first cell", U"שם\tמספר\r\n\t4821\r\nכהן\t8104\r\n",
         U"שם\tמספר\r\n\t4821\r\nכהן\t8104\r\n", true},
        {"spaces beyond the last tab go", U"שם\tמספר\r\nכהן \t\u00A0\r\n",
         U"שם\tמספר\r\nכהן \t\r\n", true},
        {"a row of an empty cell and blanks is emptied", U"שם\tמספר\r\n\t \r\nכהן\t4821\r\n",
         U"שם\tמספר\r\n\r\nכהן\t4821\r\n", true},
        {"no tab stays where the repair leaves no sheet", U"שם\tמספר\r\nכהן\u2028לוי\t4821\r\n",
         U"שם מספר\r\nכהן\r\nלוי\t4821\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepairedText repaired = repairList(c.text);
        EXPECT_EQ(repaired.text, c.repaired);
        EXPECT_EQ(repairList(repaired.text).text, repaired.text);
        // Goes further than repairing twice: the check, too, must not offer a repair that --fix
        // has just decided against.
        for (const Finding& finding : checkText(repaired.text).findings) {
            EXPECT_FALSE(finding.fixable) << finding.message;
        }
        // The note about the tabs and the agreement with --columns are asked only of results that
        // are still sheets. In the other case the header has lost its tab, so splitting the
        // columns afterwards cannot be expected to give what it gives at once.
        if (c.sheet) {
            ASSERT_FALSE(repaired.summary.lines.empty());
            EXPECT_EQ(test::englishOf(repaired.summary.lines).back(),
                      "tabs between the cells of a sheet left as they are, for --fix --columns");
            EXPECT_EQ(repairList(repaired.text, true).text, repairList(c.text, true).text);
        }
    }
    // The empty last cell of לוי leaves only the name line, with no empty line after it, and the
    // header row leaves its line break.
    EXPECT_EQ(repairList(U"שם\tמספר\r\nכהן\t4821\r\nלוי\t\r\n", true).text,
              U"\r\nכהן\r\n4821\r\nלוי\r\n");
}

// A sheet's tabs stay on a line that holds more than blanks: where the repair puts a line break
// in, on each line that it makes, as a second repair reads them.
TEST(RepairList, TabsStayOnTheLinesALineBreakMakesThatHoldMoreThanBlanks) {
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string repaired;
    };
    // What counts is the line as it will be after the break is put in. In the first case the tab
    // stands alone before U+2028, so it goes, and a break is all that is left of the line. In the
    // last, U+FEFF at the start of the line is removed, and behind the new break only a tab and
    // U+200F remain, which are blanks, so that line is emptied as well.
    const std::vector<Case> cases = {
        {"a tab before the line break, and nothing else", U"א\t\n\t\u2028", U"א\n\r\n"},
        {"a tab before the line break, in a sheet",
         U"שם\tמספר\r\nכהן\t4821\r\n\t\u2028\r\nלוי\t8104\r\n",
         U"שם\tמספר\r\nכהן\t4821\r\n\r\n\r\nלוי\t8104\r\n"},
        {"a tab after the line break, in a sheet",
         U"שם\tמספר\r\nכהן\t4821\r\n\uFEFF\u2028\t\u200F\r\nלוי\t8104\r\n",
         U"שם\tמספר\r\nכהן\t4821\r\n\r\n\r\nלוי\t8104\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepairedText repaired = repairList(c.text);
        EXPECT_EQ(repaired.text, c.repaired);
        // A second repair sees the new breaks as real ones. If the first had judged the tabs by
        // the old lines, it would keep a tab here that the second removes.
        EXPECT_EQ(repairList(repaired.text).text, repaired.text);
    }
}

// A list may reach the repairer in pieces, and where they are cut must not show in the result.
// Every cut of one text is tried, the two with an empty piece included.
TEST(RepairList, RepairsInPiecesAsInOne) {
    // Crowded with places where the next character decides: a CR before LF and a CR alone, blanks
    // that may or may not end the line, U+FEFF after text. It also begins with blank lines and a
    // digit behind a mark, whose repair depends on whether a name came before, and it ends in a
    // CR, of which nobody can know that it is alone until the text is over.
    const std::u32string text =
        U"\u200F\n \n\u200F12\nכהן \u200F\r\n\u200F3\r4\n\n \n5\uFEFFא\u2028ב\n6\r";
    const RepairedText whole = repairList(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        ListRepairer repairer;
        std::u32string repaired;
        // Both calls and finish write to the same string, one after another. What a call cannot
        // decide yet has to be held back in the repairer, so between the calls the string may be
        // short of what was put in.
        repairer.add(std::u32string_view(text).substr(0, cut), repaired);
        repairer.add(std::u32string_view(text).substr(cut), repaired);
        // Has to come last and exactly once for each repairer: it settles and writes what was held
        // back, and returns the summary of all the pieces.
        const RepairSummary summary = repairer.finish(repaired);
        EXPECT_EQ(repaired, whole.text);
        EXPECT_EQ(summary.lines, whole.summary.lines);
        // The notes are compared by number only, the repairs of lines in full.
        EXPECT_EQ(summary.notes.size(), whole.summary.notes.size());
    }
}

// Lists made of table characters only, and the same lists with look-alikes put in.
class GeneratedLists : public testing::Test {
  protected:
    // The same list twice: spoiled has look-alikes where clean has what the repair puts for them,
    // or nothing where it removes them.
    struct Pair {
        std::u32string clean;
        std::u32string spoiled;
    };

    // Builds both texts side by side, line by line, so that they differ only in the look-alikes
    // and in marks at the ends of lines. With no lines drawn, both stay empty, which is a list to
    // be tested as well.
    Pair next() {
        const std::u32string hebrew = U"אבגדהוזחטיכלמנסעפצקרשתךםןףץ";
        const std::u32string letters = hebrew + U" ";
        const std::u32string digits = U"0123456789";
        Pair pair;
        const auto put = [&](char32_t c) {
            pair.clean += c;
            pair.spoiled += c;
        };
        // At most 19 lines, and each gets one character and up to nine more, besides the
        // replacements. clean is empty only before the first character is put, so the rule for the
        // first line applies to no other. Later lines begin with a letter or space two times in
        // three, else with a digit, which gives a mixture of names and data lines.
        for (unsigned line = random() % 20; line > 0; --line) {
            // The first line begins with a letter: repaired, it could not begin with a digit.
            const std::u32string& first = pair.clean.empty() ? hebrew
                                          : random() % 3     ? letters
                                                             : digits;
            put(first[random() % first.size()]);
            for (unsigned n = random() % 10; n > 0; --n) {
                // One time in four a look-alike goes in before the next character, so it never
                // ends up first in its line, and a character of the table always follows it.
                if (random() % 4 == 0) {
                    const LookAlike& row = characters[random() % characters.size()];
                    pair.spoiled += row.ch;
                    pair.clean.append(row.replacement.begin(), row.replacement.end());
                }
                put(random() % 2 ? letters[random() % letters.size()]
                                 : digits[random() % digits.size()]);
            }
            if (random() % 5 == 0) {
                pair.spoiled += U"\u200F";  // invisible at the end of a line too
            }
            // Turned into a view because the two literals are arrays of different lengths. Both
            // texts get the same break, and the last line has one too, so neither list ends inside
            // a line.
            for (const char32_t c : std::u32string_view(random() % 2 ? U"\r\n" : U"\n")) {
                put(c);
            }
        }
        return pair;
    }

    // contracts.bin for list, and what the encoder printed on the way.
    std::string encode(const std::string& list) {
        test::writeFile(dir / "in.txt", list);
        std::ostringstream out;
        ContractEncoder encoder(out);
        EXPECT_EQ(encoder.encodeFile((dir / "in.txt").string()), 0) << out.str();
        printed = out.str();
        return test::readFile(dir / "contracts.bin").value_or("");
    }

    // The look-alikes that a repair puts table characters for, or removes.
    static std::vector<LookAlike> repairedCharacters() {
        std::vector<LookAlike> rows;
        // Leaves out the characters whose repair depends on more than themselves: those that
        // become a line break would split the line, U+FEFF after text means joined files, and a
        // tab may separate the cells of a sheet. For the rest, what the table puts in their place
        // is also what clean must hold. Rows without a repair are left out, as clean would have
        // nothing to put for them.
        std::copy_if(lookAlikes.begin(), lookAlikes.end(), std::back_inserter(rows),
                     [](const LookAlike& row) {
                         return isRepaired(row) && row.replacement != lineBreak &&
                                row.ch != 0xFEFF && row.ch != U'\t';
                     });
        return rows;
    }

    // Copied out of the table once for each fixture, so that next can draw from it by index.
    const std::vector<LookAlike> characters = repairedCharacters();
    // A fixed seed, and GoogleTest makes a new fixture for each test, so each test draws the same
    // lists on every run. The numbers are used with % and not through a distribution of the
    // standard library, whose results may differ from one library to another.
    std::mt19937 random{11};
    test::ScratchDirectory dir;
    std::string printed;
};

TEST_F(GeneratedLists, FixedEncodeLikeTheCleanList) {
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const Pair pair = next();
        const RepairedText repaired = repairList(pair.spoiled);
        const std::string fixedBytes = encode(ucs2BigEndianFile(repaired.text));
        // Has to stand before the next encode, which replaces printed. The encoder must not have
        // met a character it did not expect in the repaired list.
        EXPECT_EQ(printed.find("Unexpected wchar"), std::string::npos);
        // clean is repaired too, because it is free of look-alikes but not of everything else: its
        // random letters include spaces, which may end a line or stand before a digit, and the
        // repair of spoiled takes those away.
        EXPECT_EQ(fixedBytes, encode(ucs2BigEndianFile(repairList(pair.clean).text)));
        EXPECT_EQ(repairList(repaired.text).text, repaired.text);
    }
}

// Lists made of the characters the findings and repairs are about, in any order: --fix keeps
// every promise of the fuzz target on them.
TEST_F(GeneratedLists, FixKeepsItsPromisesOnTheCharactersThatMatter) {
    const std::u32string alphabet =
        U"אבךם ש12389\r\n\r\n\t\"\";,\u200F\u00A0\uFEFF\u2028\u0663\uFB2A\u05B8\u20ACA";
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::u32string text;
        // Up to 39 characters, and sometimes none. Short lists are enough, as the trouble lies in
        // which characters stand next to each other.
        for (unsigned n = random() % 40; n > 0; --n) {
            text += alphabet[random() % alphabet.size()];
        }
        // checkFix gives back nothing when every promise held, so any value here is a broken one,
        // and the trace tells the round.
        EXPECT_EQ(test::checkFix(ucs2BigEndianFile(text)), std::nullopt);
    }
}

// Repairs must depend on the text alone and not on the form it was read from. Windows-1255 is not
// among the encodings here, since a spoiled list may hold characters that have no byte in it, such
// as U+FB2A.
TEST_F(GeneratedLists, EveryEncodingFixesToTheSameList) {
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        // One list for the whole round; a call of next for each encoding would compare different
        // lists.
        const std::u32string text = next().spoiled;
        const std::string expected = ucs2BigEndianFile(repairList(text).text);
        const std::pair<const char*, std::string> encodings[] = {
            {"UCS-2 big-endian", ucs2BigEndianFile(text)},
            {"UTF-16 little-endian", utf16LittleEndian(text)},
            {"UTF-8", utf8(text)},
            {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8(text)},
        };
        for (const auto& [name, bytes] : encodings) {
            SCOPED_TRACE(name);
            // Only the text of decodeList is used, so whether the encoding was named rightly is
            // left to other tests. For a list without lines, the UTF-8 form has no bytes at all,
            // and it must still decode to an empty text.
            EXPECT_EQ(ucs2BigEndianFile(repairList(decodeList(bytesOf(bytes)).text).text),
                      expected);
        }
    }
}

}  // namespace
}  // namespace ce
