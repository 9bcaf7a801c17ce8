// A contracts list as its characters, whatever encoding it was saved in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reading/hebrew_ansi.h"
#include "reading/list_guess.h"

namespace ce {

// The encodings a list is recognised in. Only the first is what contract-encoder reads; the
// last two, named by their marks, neither tool reads.
enum class Encoding {
    ucs2BigEndian,
    utf16LittleEndian,
    utf8WithMark,
    utf8,
    windows1255,
    // The ones without a mark that only their bytes show.
    codePage862,
    utf16BigEndianUnmarked,
    utf16LittleEndianUnmarked,
    // UTF-8 without a mark, where a line that is not valid UTF-8 is Windows-1255: lines
    // pasted from another file.
    utf8WithHebrewAnsiLines,
    utf32LittleEndian,
    utf32BigEndian,
};

// Whether contract-check reads a list in encoding: all but UTF-32.
constexpr bool isRead(Encoding encoding) {
    return encoding != Encoding::utf32LittleEndian && encoding != Encoding::utf32BigEndian;
}

// Whether encoding is UTF-8, with its mark or without, as all the bytes of a list must show.
constexpr bool isUtf8Encoding(Encoding encoding) {
    return encoding == Encoding::utf8 || encoding == Encoding::utf8WithMark;
}

// The encoding's name for a message.
std::string_view encodingName(Encoding encoding);

// The encoding whose name is name; nothing for a name that is none.
std::optional<Encoding> encodingNamed(std::string_view name);

// Whether a list read in encoding without a single character is an empty file: a file of no
// bytes, which has no mark either. contract-encoder refuses it.
constexpr bool isEmptyFile(Encoding encoding, bool anyText) {
    return encoding == Encoding::utf8 && !anyText;
}

// How a list's encoding was found, or why none was, beyond the encoding itself.
struct EncodingClue {
    // The encoding named with --from, not found from the bytes: a code page no guess.
    bool named = false;
    // In UTF-8 with lines in Windows-1255: the first of those lines, as editors count them,
    // and how many there are.
    std::vector<std::uint64_t> hebrewAnsiLines;
    std::uint64_t hebrewAnsiLineCount = 0;
    // In no known encoding, though the lines before this one are UTF-8.
    std::optional<std::uint64_t> firstUnreadLine;
    // In no known encoding: UTF-32, which its mark names.
    std::optional<Encoding> unread;
    // In no known encoding, though its bytes are mostly letters in Windows-1255: its words,
    // too many of them spelt as no Hebrew word is.
    std::optional<HebrewWords> notHebrew;
};

struct ListText {
    // Nothing when the bytes are in none of the encodings read.
    std::optional<Encoding> encoding;
    // Every character once; a surrogate pair is one character, a lone surrogate stays as it
    // is. The mark that names the encoding is not part of it.
    std::u32string text;
    // Whether the file ended in half a 16-bit unit, which text leaves out.
    bool oddByte = false;
    EncodingClue clue;
};

// The encoding that a list's mark names, and the mark's size in bytes. A list without a mark
// can only be UTF-8; a UTF-8 list is one only if all its bytes are valid. UTF-32's marks
// begin with UTF-16's, FF FE, and with a NUL, which no list has.
struct Mark {
    Encoding encoding;
    std::size_t size;
};

// The mark at the start of bytes, which needs to hold no more than the first four.
Mark markOf(std::span<const unsigned char> bytes);

// Decodes a list's bytes after its mark piece by piece, as they are read, in little memory.
// Not for UTF-32.
class ListDecoder {
  public:
    explicit ListDecoder(Encoding encoding) : encoding_(encoding) {}

    // Appends the characters of the next bytes to text; the bytes of a character that goes
    // on in the next piece wait for it. False when the bytes are no valid UTF-8 in a UTF-8
    // list; the list is then in no known encoding.
    bool add(std::span<const unsigned char> bytes, std::u32string& text);

    // Appends the characters of the bytes still waiting; false when they are half a UTF-8
    // character.
    bool finish(std::u32string& text);

    // After finish: whether the list ended in half a 16-bit unit, which text leaves out.
    bool oddByte() const { return oddByte_; }

  private:
    bool decode(std::span<const unsigned char> bytes, bool last, std::u32string& text);

    Encoding encoding_;
    std::vector<unsigned char> waiting_;  // the start of a character cut off by the piece
    std::vector<unsigned char> joined_;   // waiting_ and the next piece
    bool oddByte_ = false;
};

// What the bytes of a list after its mark look like in each encoding it may be in; fed piece
// by piece, as a list is read, until finish. Most lists without a mark are UTF-8, which all
// their bytes must show: the code pages and the lines in Windows-1255 are read only once
// they are not, from the start again (again()).
class EncodingGuess {
  public:
    explicit EncodingGuess(Mark mark);

    void add(std::span<const unsigned char> bytes);
    void finish();

    // Whether more bytes can still change the encoding found.
    bool open() const;

    // After finish: whether the bytes, no UTF-8 after all, are to be added once more from the
    // start, while open, and finish called again.
    bool again() const { return again_; }

    // The encoding of the list, once finished, with clue saying how it was found: the
    // encoding its mark names where the bytes are valid in it (UTF-32 is not read); or else,
    // with no mark, UTF-16 where the zero bytes of ASCII and the 05 of Hebrew letters show
    // its byte order; UTF-8; Windows-1255 or code page 862 where the bytes look like Hebrew
    // text in it; or UTF-8 where each line that is not is Hebrew text in Windows-1255.
    std::optional<Encoding> recognise(EncodingClue& clue) const;

  private:
    Mark mark_;
    Utf8Check utf8_;
    bool valid_ = true;
    // Whether the bytes are read as the code pages and line by line: in the second reading.
    bool secondReading_ = false;
    bool again_ = false;
    std::uint64_t at_ = 0;       // where the bytes added start, in the reading
    std::uint64_t utf16At_ = 0;  // the bytes utf16_ has had, in both readings together
    HebrewAnsiGuess windows1255_;
    HebrewAnsiGuess codePage862_{CodePage::dos862};
    Utf16Guess utf16_;
    HebrewAnsiLines lines_;
};

// Recognises the encoding of bytes as above, and decodes them.
ListText decodeList(std::span<const unsigned char> bytes);

// Appends text to bytes as contract-encoder reads it: 16-bit units high byte first, a
// character outside the 16 bits as a surrogate pair.
void appendUcs2BigEndian(std::u32string_view text, std::string& bytes);

// text as contract-encoder reads it: the mark FE FF, then the text as above.
std::string ucs2BigEndianFile(std::u32string_view text);

// The text that the UCS-2 bytes of a text come back as when read, piece by piece, without
// writing and decoding them: the same characters, except that a lone high surrogate followed
// by a lone low one (side by side after a removal) comes back as one character.
class ReadBack {
  public:
    // What piece comes back as; a high surrogate at its end waits for the next piece. Valid
    // until the next call.
    std::u32string_view add(std::u32string_view piece);

    // The high surrogate still waiting, if any.
    std::u32string_view finish();

  private:
    std::u32string joined_;  // the piece with the high surrogate that waited before it
    std::u32string handed_;  // what add hands on when a high surrogate waits again
    bool highWaiting_ = false;
};

// How an editor sees a line end. contract-encoder ends lines only at line feeds and drops
// every carriage return, so for it a carriage return alone joins two lines.
enum class LineEnd { none, lineFeed, crLf, carriageReturn };

// The most characters of one line that the checks and the repairs hold. No contracts list
// has a longer line; of one, only the first maxLineLength characters are kept, so that a
// file of one endless line is read in little memory all the same.
inline constexpr std::size_t maxLineLength = std::size_t{1} << 20;

struct EditorLine {
    // Without its line end; of a line longer than maxLineLength characters, its first ones.
    std::u32string_view content;
    LineEnd end;
    std::uint64_t length;  // the whole line's characters
};

// Whether the eight characters at c are all above both line ends.
constexpr bool aboveLineEnds(const char32_t* c) {
    unsigned low = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        low |= c[k] <= U'\r' ? ~0U : 0U;
    }
    return low == 0;
}

// Calls visit with each line of text as editors count them, at LF, CR LF and a carriage
// return alone. The last line is the one after the last line end, empty or not.
template <typename Visit>
void forEachEditorLine(std::u32string_view text, Visit visit) {
    for (std::size_t begin = 0;;) {
        // A plain loop: find_first_of compares each character with each of the two. Most
        // characters are above both, which one comparison shows, eight at a time without a
        // branch between them.
        std::size_t stop = begin;
        while (stop + 8 <= text.size() && aboveLineEnds(text.data() + stop)) {
            stop += 8;
        }
        while (stop < text.size() &&
               (text[stop] > U'\r' || (text[stop] != U'\r' && text[stop] != U'\n'))) {
            ++stop;
        }
        if (stop == text.size()) {
            visit(EditorLine{text.substr(begin), LineEnd::none, text.size() - begin});
            return;
        }
        const bool crLf = text[stop] == U'\r' && stop + 1 < text.size() && text[stop + 1] == U'\n';
        const LineEnd end = crLf                  ? LineEnd::crLf
                            : text[stop] == U'\n' ? LineEnd::lineFeed
                                                  : LineEnd::carriageReturn;
        visit(EditorLine{text.substr(begin, stop - begin), end, stop - begin});
        begin = stop + (crLf ? 2 : 1);
    }
}

// Hands the lines of a text that comes in pieces of any length, as editors count them, each
// whole to visit; of a line longer than maxLineLength characters, only its first ones.
class EditorLines {
  public:
    explicit EditorLines(std::function<void(const EditorLine&)> visit) : visit_(std::move(visit)) {}

    // The lines that end in this piece go to visit; the start of the next one waits.
    void add(std::u32string_view piece);

    // The last line goes to visit: the one after the last line end, empty or not.
    void finish();

  private:
    void visit(std::u32string_view content, LineEnd end, std::uint64_t length);
    // Keeps the next characters of the line that goes on in the next piece.
    void keep(std::u32string_view part);
    // Hands on the line kept, ended by end.
    void visitKept(LineEnd end);

    std::function<void(const EditorLine&)> visit_;
    std::u32string kept_;  // the start of the line that goes on, at most maxLineLength of it
    std::uint64_t keptLength_ = 0;  // the characters of that line so far
    // Whether the line kept ended in a carriage return that ended the piece: a line feed
    // at the start of the next one makes it a CR LF.
    bool carriageReturnKept_ = false;
};

// The 16-bit units of c as contract-encoder reads it: a character outside the 16 bits is two,
// a surrogate pair.
constexpr std::size_t unitCount(char32_t c) {
    return c > 0xFFFF ? 2 : 1;
}

// The 16-bit units of text, as contract-encoder counts them: a code each.
constexpr std::uint64_t unitsOf(std::u32string_view text) {
    std::uint64_t beyond = 0;  // the characters outside the 16 bits: almost never any
    for (const char32_t c : text) {
        beyond += c > 0xFFFF;
    }
    return text.size() + beyond;
}

// text in UTF-16, a character outside the 16 bits as a surrogate pair.
std::u16string utf16Of(std::u32string_view text);

// Appends text to units in UTF-16, as utf16Of writes it.
void appendUtf16(std::u32string_view text, std::u16string& units);

// Appends the characters of units, in UTF-16, to text, each surrogate pair joined.
void appendFromUtf16(std::u16string_view units, std::u32string& text);

// text in UTF-8, for a message; a lone surrogate in three bytes.
std::string utf8Of(std::u32string_view text);

// "U+05F3": c in at least four upper-case hexadecimal digits.
std::string codePointName(char32_t c);

}  // namespace ce
