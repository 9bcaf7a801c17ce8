#include "reading/list_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "reading/hebrew_ansi.h"
#include "system/text_conversion.h"

namespace ce {

namespace {

constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Joins in place each high surrogate followed by a low one in [begin, end) into the
// character of the pair; returns the new end.
char32_t* joinPairs(char32_t* begin, char32_t* end) {
    char32_t* kept = begin;
    for (char32_t* c = begin; c != end; ++c) {
        if (isHighSurrogate(*c) && c + 1 != end && isLowSurrogate(c[1])) {
            *kept++ = 0x10000 + ((*c - 0xD800) << 10) + (c[1] - 0xDC00);
            ++c;
        } else {
            *kept++ = *c;
        }
    }
    return kept;
}

// Appends the characters of 16-bit units, joining surrogate pairs; bigEndian says which byte
// comes first. bytes ends at a unit.
// The units of bytes into out, which has room for them all; returns the end of what it
// wrote. A template, so that the loop tests the byte order once, not at every unit.
template <bool bigEndian>
char32_t* joinUnits(std::span<const unsigned char> bytes, char32_t* out) {
    const std::size_t units = bytes.size() / 2;
    const unsigned char* const in = bytes.data();
    // First every unit as it is, in a loop the compiler can do many units at a time (it
    // does so for a count of surrogates, not for a flag)...
    std::size_t surrogates = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned char a = in[2 * i];
        const unsigned char b = in[2 * i + 1];
        const char32_t unit = bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
        out[i] = unit;
        surrogates += (unit & 0xF800) == 0xD800;
    }
    // ...then, where there are surrogates, each pair joined.
    return surrogates == 0 ? out + units : joinPairs(out, out + units);
}

void appendUtf16(std::span<const unsigned char> bytes, bool bigEndian, std::u32string& text) {
    const std::size_t first = text.size();
    text.resize(first + bytes.size() / 2);
    char32_t* const out = text.data() + first;
    char32_t* const end = bigEndian ? joinUnits<true>(bytes, out) : joinUnits<false>(bytes, out);
    text.resize(static_cast<std::size_t>(end - text.data()));
}

// Calls put with the one or two 16-bit units of c.
template <typename Put>
void forEachUnit(char32_t c, Put put) {
    if (unitCount(c) == 2) {
        put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        put(static_cast<char16_t>(c));
    }
}

bool startsWith(std::span<const unsigned char> bytes, std::initializer_list<unsigned char> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

}  // namespace

std::string_view encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::ucs2BigEndian:
            return "UCS-2 big-endian with the mark FE FF";
        case Encoding::utf16LittleEndian:
            return "UTF-16 little-endian with the mark FF FE";
        case Encoding::utf8WithMark:
            return "UTF-8 with the mark EF BB BF";
        case Encoding::utf8:
            return "UTF-8 without a mark";
        case Encoding::windows1255:
            return "Windows-1255 (Hebrew ANSI)";
        case Encoding::codePage862:
            return "code page 862 (DOS Hebrew)";
        case Encoding::utf16BigEndianUnmarked:
            return "UTF-16 big-endian without a mark";
        case Encoding::utf16LittleEndianUnmarked:
            return "UTF-16 little-endian without a mark";
        case Encoding::utf8WithHebrewAnsiLines:
            return "UTF-8 without a mark, with lines in Windows-1255 (Hebrew ANSI)";
        case Encoding::utf32LittleEndian:
            return "UTF-32 little-endian with the mark FF FE 00 00";
        case Encoding::utf32BigEndian:
            return "UTF-32 big-endian with the mark 00 00 FE FF";
    }
    return "";
}

std::optional<Encoding> encodingNamed(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(Encoding::utf32BigEndian); ++i) {
        if (encodingName(static_cast<Encoding>(i)) == name) {
            return static_cast<Encoding>(i);
        }
    }
    return std::nullopt;
}

Mark markOf(std::span<const unsigned char> bytes) {
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        return {Encoding::utf32LittleEndian, 4};
    }
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return {Encoding::utf32BigEndian, 4};
    }
    if (startsWith(bytes, {0xFE, 0xFF})) {
        return {Encoding::ucs2BigEndian, 2};
    }
    if (startsWith(bytes, {0xFF, 0xFE})) {
        return {Encoding::utf16LittleEndian, 2};
    }
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        return {Encoding::utf8WithMark, 3};
    }
    return {Encoding::utf8, 0};
}

bool ListDecoder::add(std::span<const unsigned char> bytes, std::u32string& text) {
    if (waiting_.empty()) {
        return decode(bytes, false, text);
    }
    joined_.assign(waiting_.begin(), waiting_.end());
    joined_.insert(joined_.end(), bytes.begin(), bytes.end());
    return decode(joined_, false, text);
}

bool ListDecoder::finish(std::u32string& text) {
    joined_.swap(waiting_);
    return decode(joined_, true, text);
}

bool ListDecoder::decode(std::span<const unsigned char> bytes, bool last, std::u32string& text) {
    std::size_t end = bytes.size();
    if (encoding_ == Encoding::windows1255) {
        appendHebrewAnsi(bytes, text);
    } else if (encoding_ == Encoding::codePage862) {
        appendCodePage862(bytes, text);
    } else if (encoding_ == Encoding::utf8WithHebrewAnsiLines) {
        // A line is read once it is whole: its bytes tell which of the two it is in.
        const auto lineFeed = std::find(bytes.rbegin(), bytes.rend(), '\n');
        end = last ? end : static_cast<std::size_t>(bytes.rend() - lineFeed);
        appendUtf8WithHebrewAnsiLines(bytes.first(end), text);
    } else if (encoding_ != Encoding::utf8 && encoding_ != Encoding::utf8WithMark) {
        const bool bigEndian =
            encoding_ == Encoding::ucs2BigEndian || encoding_ == Encoding::utf16BigEndianUnmarked;
        end -= end % 2;
        // A high surrogate waits for the low one that may follow it.
        if (!last && end >= 2 &&
            isHighSurrogate(bigEndian ? bytes[end - 2] << 8 : bytes[end - 1] << 8)) {
            end -= 2;
        }
        appendUtf16(bytes.first(end), bigEndian, text);
        oddByte_ = last && end < bytes.size();
    } else {
        // A character cut short at the end waits for its other bytes.
        end = last ? end : utf8PieceEnd(bytes);
        if (!appendUtf8(bytes.first(end), text)) {
            return false;
        }
    }
    waiting_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
    return true;
}

EncodingGuess::EncodingGuess(Mark mark) : mark_(mark) {
    valid_ = isRead(mark.encoding);
}

bool EncodingGuess::open() const {
    return valid_ || (secondReading_ && (windows1255_.possible() || codePage862_.possible() ||
                                         !lines_.firstUnread()));
}

void EncodingGuess::add(std::span<const unsigned char> bytes) {
    if (valid_ && isUtf8Encoding(mark_.encoding)) {
        valid_ = utf8_.add(bytes);
    }
    if (mark_.size > 0) {
        return;
    }
    // UTF-16 reads each byte once: in the second reading, those the first did not reach.
    const std::size_t had = static_cast<std::size_t>(
        std::min<std::uint64_t>(utf16At_ - std::min(utf16At_, at_), bytes.size()));
    utf16_.add(bytes.subspan(had));
    utf16At_ += bytes.size() - had;
    at_ += bytes.size();
    if (secondReading_) {
        windows1255_.add(bytes);
        codePage862_.add(bytes);
        lines_.add(bytes);
    }
}

void EncodingGuess::finish() {
    if (valid_ && isUtf8Encoding(mark_.encoding)) {
        valid_ = utf8_.finish();
    }
    again_ = mark_.size == 0 && !valid_ && !secondReading_;
    if (again_) {
        secondReading_ = true;
        at_ = 0;
        return;
    }
    if (secondReading_) {
        windows1255_.finish();
        codePage862_.finish();
        lines_.finish();
    }
}

std::optional<Encoding> EncodingGuess::recognise(EncodingClue& clue) const {
    if (!isRead(mark_.encoding)) {
        clue.unread = mark_.encoding;
        return std::nullopt;
    }
    if (mark_.size > 0) {
        return valid_ ? std::optional(mark_.encoding) : std::nullopt;
    }
    // Before UTF-8: ASCII in UTF-16 is valid UTF-8, with a NUL in every other byte.
    if (const std::optional<bool> bigEndian = utf16_.bigEndian()) {
        return *bigEndian ? Encoding::utf16BigEndianUnmarked : Encoding::utf16LittleEndianUnmarked;
    }
    if (valid_) {
        return mark_.encoding;
    }
    if (windows1255_.looksHebrew()) {
        return Encoding::windows1255;
    }
    if (codePage862_.looksHebrew()) {
        return Encoding::codePage862;
    }
    if (lines_.allRead()) {
        clue.hebrewAnsiLines = lines_.ansiLines();
        clue.hebrewAnsiLineCount = lines_.ansiLineCount();
        return Encoding::utf8WithHebrewAnsiLines;
    }
    if (windows1255_.mostlyLetters()) {
        clue.notHebrew = windows1255_.words();
    } else if (lines_.firstUnread() > std::uint64_t{1}) {
        clue.firstUnreadLine = lines_.firstUnread();
    }
    return std::nullopt;
}

ListText decodeList(std::span<const unsigned char> bytes) {
    const Mark mark = markOf(bytes);
    EncodingGuess guess(mark);
    guess.add(bytes.subspan(std::min(mark.size, bytes.size())));
    guess.finish();
    if (guess.again()) {
        guess.add(bytes);
        guess.finish();
    }
    ListText list;
    list.encoding = guess.recognise(list.clue);
    if (list.encoding) {
        ListDecoder decoder(*list.encoding);
        decoder.add(bytes.subspan(mark.size), list.text);
        decoder.finish(list.text);
        list.oddByte = decoder.oddByte();
    }
    return list;
}
void appendUcs2BigEndian(std::u32string_view text, std::string& bytes) {
    std::size_t units = 0;  // counted in a loop the compiler does many characters at a time
    for (const char32_t c : text) {
        units += unitCount(c);
    }
    const std::size_t first = bytes.size();
    bytes.resize(first + 2 * units);
    char* out = bytes.data() + first;
    if (units == text.size()) {
        // One unit for each character, in a loop the compiler does many at a time.
        for (std::size_t i = 0; i < text.size(); ++i) {
            out[2 * i] = static_cast<char>(text[i] >> 8);
            out[2 * i + 1] = static_cast<char>(text[i] & 0xFF);
        }
        return;
    }
    const auto put = [&](char16_t unit) {
        *out++ = static_cast<char>(unit >> 8);
        *out++ = static_cast<char>(unit & 0xFF);
    };
    for (const char32_t c : text) {
        forEachUnit(c, put);
    }
}

std::string ucs2BigEndianFile(std::u32string_view text) {
    std::string file = "\xFE\xFF";
    file.reserve(2 + 2 * text.size());
    appendUcs2BigEndian(text, file);
    return file;
}

std::u32string_view ReadBack::add(std::u32string_view piece) {
    // Almost every piece has no surrogate, and comes back as it is. Counted, not flagged, so
    // that the compiler does many characters at a time.
    std::size_t surrogates = 0;
    for (const char32_t c : piece) {
        surrogates += (c & 0xFFFFF800) == 0xD800;
    }
    if (surrogates == 0 && !highWaiting_) {
        return piece;
    }
    if (!highWaiting_) {
        joined_.clear();
    }
    joined_ += piece;
    const std::size_t kept = static_cast<std::size_t>(
        joinPairs(joined_.data(), joined_.data() + joined_.size()) - joined_.data());
    joined_.resize(kept);
    highWaiting_ = kept > 0 && isHighSurrogate(joined_.back());
    if (!highWaiting_) {
        return joined_;
    }
    // Handed on without the high surrogate, which stays at the start of joined_ for the next.
    handed_.assign(joined_, 0, kept - 1);
    joined_.erase(0, kept - 1);
    return handed_;
}

std::u32string_view ReadBack::finish() {
    if (!highWaiting_) {
        return {};
    }
    highWaiting_ = false;
    return joined_;
}

std::u16string utf16Of(std::u32string_view text) {
    std::u16string units;
    units.reserve(text.size());
    appendUtf16(text, units);
    return units;
}

void appendUtf16(std::u32string_view text, std::u16string& units) {
    // Each character a unit, in a loop the compiler can do many characters at a time, and
    // written again with its pairs where a character outside the 16 bits turns up.
    const std::size_t first = units.size();
    units.resize(first + text.size());
    char16_t* out = units.data() + first;
    char32_t beyond = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = static_cast<char16_t>(text[i]);
        beyond |= text[i] >> 16;
    }
    if (beyond != 0) {
        units.resize(first);
        for (const char32_t c : text) {
            forEachUnit(c, [&](char16_t unit) { units += unit; });
        }
    }
}

void appendFromUtf16(std::u16string_view units, std::u32string& text) {
    const std::size_t first = text.size();
    text.resize(first + units.size());
    char32_t* const out = text.data() + first;
    std::size_t surrogates = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        out[i] = units[i];
        surrogates += (units[i] & 0xF800) == 0xD800;
    }
    char32_t* const end = surrogates == 0 ? out + units.size() : joinPairs(out, out + units.size());
    text.resize(static_cast<std::size_t>(end - text.data()));
}

std::string utf8Of(std::u32string_view text) {
    return utf8FromUtf16(utf16Of(text));
}

std::string codePointName(char32_t c) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        if (shift < 16 || c >> shift) {
            hex += digits[c >> shift & 0xF];
        }
    }
    return "U+" + hex;
}

void EditorLines::add(std::u32string_view piece) {
    if (piece.empty()) {
        return;
    }
    if (carriageReturnKept_) {
        carriageReturnKept_ = false;
        const bool lineFeed = piece.front() == U'\n';
        visitKept(lineFeed ? LineEnd::crLf : LineEnd::carriageReturn);
        piece.remove_prefix(lineFeed ? 1 : 0);
    }
    carriageReturnKept_ = piece.ends_with(U'\r');
    if (carriageReturnKept_) {
        piece.remove_suffix(1);
    }
    forEachEditorLine(piece, [&](const EditorLine& line) {
        if (line.end == LineEnd::none) {
            keep(line.content);
        } else if (keptLength_ == 0) {
            visit(line.content, line.end, line.length);  // most lines: straight from the piece
        } else {
            keep(line.content);  // the end of the line kept
            visitKept(line.end);
        }
    });
}

void EditorLines::finish() {
    if (carriageReturnKept_) {
        carriageReturnKept_ = false;
        visitKept(LineEnd::carriageReturn);
    }
    visitKept(LineEnd::none);
}

void EditorLines::visit(std::u32string_view content, LineEnd end, std::uint64_t length) {
    visit_(EditorLine{content.substr(0, maxLineLength), end, length});
}

void EditorLines::keep(std::u32string_view part) {
    kept_ += part.substr(0, maxLineLength - kept_.size());
    keptLength_ += part.size();
}

void EditorLines::visitKept(LineEnd end) {
    visit(kept_, end, keptLength_);
    kept_.clear();
    keptLength_ = 0;
}

}  // namespace ce
