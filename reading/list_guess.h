// What the bytes of a list without a mark show of their encoding, beyond the one-byte code
// pages: UTF-16 by its zero bytes, and UTF-8 with lines pasted from a Windows-1255 file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ce {

// Whether bytes are UTF-16 without a mark, and in which byte order. Beyond doubt only where
// every unit's high byte is that of ASCII (00), of Hebrew letters (05) or of the punctuation
// that Hebrew text takes (20), no unit is a NUL and a line feed (00 0A) ends a line: read the
// other way round, such a line feed is 0A00 and its high byte is none of those.
class Utf16Guess {
  public:
    void add(std::span<const unsigned char> bytes);

    // After all the bytes: whether they are big-endian (true) or little-endian UTF-16;
    // nothing when neither is beyond doubt.
    std::optional<bool> bigEndian() const;

  private:
    struct Order {
        bool possible = true;
        bool lineFeed = false;
        void add(unsigned char high, unsigned char low);
    };
    Order bigEndian_;
    Order littleEndian_;
    std::optional<unsigned char> first_;  // of a unit that goes on in the next piece
};

// Reads a list line by line, at its line feeds, as UTF-8 where a line is valid UTF-8, else
// as Windows-1255 where the line is Hebrew text in it: lines pasted from another file.
class HebrewAnsiLines {
  public:
    void add(std::span<const unsigned char> bytes);
    void finish();

    // After finish: whether every line is read so, some of them in Windows-1255 and some in
    // UTF-8 beyond ASCII.
    bool allRead() const { return !firstUnread_ && ansiLines_.count > 0 && utf8Beyond_; }

    // The lines in Windows-1255, as editors count them: the first ones, and how many.
    const std::vector<std::uint64_t>& ansiLines() const { return ansiLines_.first; }
    std::uint64_t ansiLineCount() const { return ansiLines_.count; }

    // The first line that is neither, as editors count them.
    std::optional<std::uint64_t> firstUnread() const { return firstUnread_; }

    // The most lines in Windows-1255 that are named one by one.
    static constexpr std::size_t named = 100;

  private:
    // Judges the line that ends, and moves on to the next.
    void endLine(std::span<const unsigned char> line);

    std::string line_;  // the bytes of the line read, without its line feed
    bool tooLong_ = false;
    std::uint64_t editorLine_ = 1;  // where line_ begins
    struct {
        std::vector<std::uint64_t> first;
        std::uint64_t count = 0;
    } ansiLines_;
    bool utf8Beyond_ = false;
    std::optional<std::uint64_t> firstUnread_;
};

// The length of the UTF-8 sequence that lead starts; 0 for a byte that starts none.
constexpr std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80    ? 1
           : lead >= 0xF8 ? 0
           : lead >= 0xF0 ? 4
           : lead >= 0xE0 ? 3
           : lead >= 0xC0 ? 2
                          : 0;
}

// Appends the characters of strict UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. False when the bytes break those rules, with some of them appended.
bool appendUtf8(std::span<const unsigned char> bytes, std::u32string& text);

// Whether bytes are UTF-8 as appendUtf8 reads it, without the characters.
bool isUtf8(std::span<const unsigned char> bytes);

// Of a piece of UTF-8 that another piece may follow: the end of the characters that begin in
// it and end in it too. The bytes after it start a character that goes on in the next piece.
std::size_t utf8PieceEnd(std::span<const unsigned char> bytes);

// Whether bytes fed piece by piece are UTF-8 as appendUtf8 reads them all at once, without
// their characters.
class Utf8Check {
  public:
    // False once the bytes so far break the rules; a character cut off by the piece's end
    // waits for the next one.
    bool add(std::span<const unsigned char> bytes);

    // Whether no character waits: at the end, one cut short.
    bool finish() const { return waiting_.empty(); }

  private:
    std::vector<unsigned char> waiting_;  // the start of a character cut off by the piece
    std::vector<unsigned char> joined_;   // waiting_ and the next piece
};

// Appends the characters of a list's bytes line by line, each line in UTF-8 or, where it is
// not valid UTF-8, in Windows-1255. bytes ends at a line end or at the list's end.
void appendUtf8WithHebrewAnsiLines(std::span<const unsigned char> bytes, std::u32string& text);

}  // namespace ce
