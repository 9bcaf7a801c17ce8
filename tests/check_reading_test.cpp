// Reading a list in pieces, as contract-check reads a file block by block, finds what
// reading it whole finds, wherever the pieces are cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_list.h"
#include "reading/list_text.h"

namespace ce {
namespace {

using namespace std::string_literals;

std::span<const unsigned char> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// bytes decoded in two pieces cut at cut, as decodeList's result.
ListText decodedInPieces(const std::string& bytes, std::size_t cut) {
    const Mark mark = markOf(bytesOf(bytes));
    const std::span<const unsigned char> text = bytesOf(bytes).subspan(mark.size);
    cut = std::min(cut, text.size());
    ListDecoder decoder(mark.encoding);
    ListText list;
    if (decoder.add(text.first(cut), list.text) && decoder.add(text.subspan(cut), list.text) &&
        decoder.finish(list.text)) {
        list.encoding = mark.encoding;
        list.oddByte = decoder.oddByte();
    } else {
        list.text.clear();
    }
    return list;
}

TEST(ListDecoder, DecodesInPiecesAsInOne) {
    const std::vector<std::string> cases = {
        ucs2BigEndianFile(U"כהן\r\n12 😀\n"),
        ucs2BigEndianFile(U"א") + "\xD8\x00\x00\x41\xDC\x00\x05"s,  // lone halves, odd byte
        "\xFF\xFE"
        "\x3D\xD8\x00\xDE\x0A\x00\xD0\x05"s,  // a pair, little-endian
        "\xEF\xBB\xBF"
        "כהן 😀\n"s,
        "כהן\u20AC\n12"s,
        "כהן\n\xE0\xA4"s,         // cut short at the end
        "כה\xC0\xAFן\n"s,         // an overlong '/'
        "\xF0\x9F\x98\x80\x80"s,  // a continuation byte too many
    };
    for (const std::string& bytes : cases) {
        const ListText whole = decodeList(bytesOf(bytes));
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(testing::PrintToString(bytes) + " cut at " + std::to_string(cut));
            const ListText pieces = decodedInPieces(bytes, cut);
            EXPECT_EQ(pieces.encoding, whole.encoding);
            EXPECT_EQ(pieces.text, whole.text);
            EXPECT_EQ(pieces.oddByte, whole.oddByte);
        }
    }
}

// The encodings that only the bytes show, with no mark: each decoded in pieces, wherever they
// are cut, as a list read block by block.
TEST(ListDecoder, DecodesTheEncodingsWithoutAMarkInPiecesAsInOne) {
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
        std::u32string text;
    };
    const std::vector<Case> cases = {
        {"code page 862", "\x8B\x84\x8F \x8E\x99\x84\r\n12\x1A"s, Encoding::codePage862,
         U"כהן משה\r\n12\x1A"},
        {"UTF-16 big-endian", "\x05\xDB\x05\xD4\x05\xDF\x00\n\x00\x31"s,
         Encoding::utf16BigEndianUnmarked, U"כהן\n1"},
        {"UTF-16 little-endian", "\xDB\x05\xD4\x05\xDF\x05\n\x00\x31\x00"s,
         Encoding::utf16LittleEndianUnmarked, U"כהן\n1"},
        {"UTF-8 with lines in Windows-1255",
         "כהן משה\n\xEC\xE5\xE9 \xF9\xF8\xE4\r\n12 ש\"ח\n\xEB\xE4\xEF"s,
         Encoding::utf8WithHebrewAnsiLines, U"כהן משה\nלוי שרה\r\n12 ש\"ח\nכהן"},
    };
    for (const Case& c : cases) {
        const ListText whole = decodeList(bytesOf(c.bytes));
        ASSERT_EQ(whole.encoding, c.encoding) << c.name;
        EXPECT_EQ(whole.text, c.text) << c.name;
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            ListDecoder decoder(c.encoding);
            std::u32string text;
            EXPECT_TRUE(decoder.add(bytesOf(c.bytes).first(cut), text));
            EXPECT_TRUE(decoder.add(bytesOf(c.bytes).subspan(cut), text));
            EXPECT_TRUE(decoder.finish(text));
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(ReadBack, GivesWhatTheBytesWrittenAreReadAs) {
    // Lone halves of surrogate pairs (as a list can hold them, one character each), side by
    // side, in pairs of their own, reversed, or beside a character outside the 16 bits.
    const std::vector<std::u32string> cases = {
        U"כהן\r\n12\n",
        {U'a', 0xD83D, 0xDE00, U'\n'},
        {0xD83D, 0xD83D, 0xDE00, 0xDE00},
        {0xDE00, 0xD83D, U'\n', 0xD83D},
        {0x1F600, 0xDE00, 0xD83D, 0x1F600},
        {0xD83D},
    };
    for (const std::u32string& text : cases) {
        const std::u32string written = decodeList(bytesOf(ucs2BigEndianFile(text))).text;
        // In three pieces, so that a half can wait through an empty one.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                SCOPED_TRACE(testing::PrintToString(utf16Of(text)) + " cut at " +
                             std::to_string(first) + " and " + std::to_string(second));
                ReadBack readBack;
                std::u32string back;
                back += readBack.add(std::u32string_view(text).substr(0, first));
                back += readBack.add(std::u32string_view(text).substr(first, second - first));
                back += readBack.add(std::u32string_view(text).substr(second));
                back += readBack.finish();
                EXPECT_EQ(back, written);
            }
        }
    }
}

// The lines that EditorLines hands on, with their ends and lengths.
std::string linesOf(const std::vector<std::u32string_view>& pieces) {
    std::string lines;
    EditorLines editorLines([&](const EditorLine& line) {
        lines += utf8Of(line.content) + "|" + std::to_string(static_cast<int>(line.end)) + "|" +
                 std::to_string(line.length) + " ";
    });
    for (const std::u32string_view piece : pieces) {
        editorLines.add(piece);
    }
    editorLines.finish();
    return lines;
}

TEST(EditorLines, HandsOnTheSameLinesWhereverThePiecesAreCut) {
    const std::vector<std::u32string> cases = {
        U"כהן\r\n12\n\rא\r\r\n\n",
        U"\r",
        U"אב\rג",
        U"",
    };
    for (const std::u32string& text : cases) {
        const std::string whole = linesOf({text});
        // In three pieces, so that a carriage return can wait through an empty one.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                SCOPED_TRACE(whole + "cut at " + std::to_string(first) + " and " +
                             std::to_string(second));
                const std::u32string_view view = text;
                EXPECT_EQ(linesOf({view.substr(0, first), view.substr(first, second - first),
                                   view.substr(second)}),
                          whole);
            }
        }
    }
    EXPECT_EQ(linesOf({U"כהן\r\n12\n\rא\r\r\n\n"}), "כהן|2|3 12|1|2 |3|0 א|3|1 |2|0 |1|0 |0|0 ");
}

std::vector<std::string> shown(const Report& report) {
    std::vector<std::string> lines;
    for (const Finding& f : report.findings) {
        lines.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                        std::string(f.rule) + " " + f.message);
    }
    lines.push_back(std::to_string(report.contracts) + " contracts " +
                    std::to_string(report.dataLines) + " data lines " +
                    std::to_string(report.errors) + " errors " + std::to_string(report.warnings) +
                    " warnings");
    return lines;
}

TEST(ListChecker, ChecksInPiecesAsInOne) {
    const std::vector<ListText> cases = {
        {Encoding::ucs2BigEndian, U"12\r\nכהן\u2013\r\n  3\rא\n\n4\u00A0\r", true, {}},
        {Encoding::utf8, U"\r\n\u200Fא\n12\u05F4\n", false, {}},
        {Encoding::ucs2BigEndian, U"", true, {}},
    };
    for (const ListText& list : cases) {
        const std::vector<std::string> whole = shown(checkList(list, "l.txt"));
        for (std::size_t cut = 0; cut <= list.text.size(); ++cut) {
            SCOPED_TRACE(testing::PrintToString(whole) + " cut at " + std::to_string(cut));
            ListChecker checker(list.encoding, "l.txt");
            checker.add(std::u32string_view(list.text).substr(0, cut));
            checker.add(std::u32string_view(list.text).substr(cut));
            EXPECT_EQ(shown(checker.finish(list.oddByte)), whole);
        }
    }
}

}  // namespace
}  // namespace ce
