#include "reading/list_guess.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "reading/hebrew_ansi.h"
#include "reading/list_text.h"

namespace ce {

namespace {

// The high bytes of the 16-bit units that a Hebrew list holds: ASCII and Latin-1, the Hebrew
// letters, and the punctuation of U+20xx (dashes, quotation marks, the sheqel sign).
constexpr bool isListHighByte(unsigned char high) {
    return high == 0x00 || high == 0x05 || high == 0x20;
}

// The line in Windows-1255, spelt as Hebrew words are.
bool isHebrewAnsiLine(std::span<const unsigned char> line) {
    HebrewAnsiGuess guess;
    guess.add(line);
    guess.finish();
    return guess.looksHebrew();
}

// How many of the eight bytes at in are ASCII before the first that is not; 8 when all are.
std::size_t asciiOfEight(const unsigned char* in) {
    std::uint64_t word = 0;
    std::memcpy(&word, in, sizeof word);
    const std::uint64_t high = word & 0x8080808080808080U;
    if (high == 0) {
        return 8;
    }
    return static_cast<std::size_t>(std::endian::native == std::endian::little
                                        ? std::countr_zero(high)
                                        : std::countl_zero(high)) /
           8;
}

// Reads strict UTF-8, each character to out when Decode, moving out past what it wrote; false
// where the bytes break the rules. Lists are mostly ASCII and two-byte Hebrew, which take
// a few steps: ASCII eight bytes at a time, a two-byte character with one test of its second
// byte. Any other character is read by the rules in full.
template <bool Decode>
bool readUtf8(std::span<const unsigned char> bytes, char32_t*& out) {
    const unsigned char* in = bytes.data();
    const unsigned char* const end = in + bytes.size();
    const auto put = [&](char32_t c) {
        if constexpr (Decode) {
            *out++ = c;
        }
    };
    while (in != end) {
        for (std::size_t ascii = 8; ascii == 8 && end - in >= 8;) {
            ascii = asciiOfEight(in);
            if constexpr (Decode) {
                for (std::size_t k = 0; k < 8; ++k) {
                    out[k] = in[k];  // all eight: those past the ASCII are written over later
                }
                out += ascii;
            }
            in += ascii;
        }
        if (in == end) {
            break;
        }
        const unsigned char lead = *in;
        if (lead < 0x80) {
            put(lead);
            ++in;
            continue;
        }
        // C0 and C1 would start an overlong form.
        if (lead >= 0xC2 && lead < 0xE0 && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            put(char32_t(lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
            continue;
        }
        const std::size_t length = utf8Length(lead);
        if (length < 2 || length > static_cast<std::size_t>(end - in)) {
            return false;
        }
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((in[k] & 0xC0) != 0x80) {
                return false;
            }
            c = c << 6 | (in[k] & 0x3F);
        }
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        put(c);
        in += length;
    }
    return true;
}

}  // namespace

void Utf16Guess::Order::add(unsigned char high, unsigned char low) {
    possible = possible && isListHighByte(high) && (high != 0 || low != 0);
    lineFeed = lineFeed || (high == 0 && low == '\n');
}

void Utf16Guess::add(std::span<const unsigned char> bytes) {
    std::size_t i = 0;
    if (first_ && !bytes.empty()) {
        bigEndian_.add(*first_, bytes[0]);
        littleEndian_.add(bytes[0], *first_);
        first_.reset();
        i = 1;
    }
    for (; i + 1 < bytes.size() && (bigEndian_.possible || littleEndian_.possible); i += 2) {
        bigEndian_.add(bytes[i], bytes[i + 1]);
        littleEndian_.add(bytes[i + 1], bytes[i]);
    }
    if (i + 1 == bytes.size()) {
        first_ = bytes[i];
    }
}

std::optional<bool> Utf16Guess::bigEndian() const {
    if (first_) {
        return std::nullopt;  // half a unit at the end
    }
    if (bigEndian_.possible && bigEndian_.lineFeed) {
        return true;
    }
    if (littleEndian_.possible && littleEndian_.lineFeed) {
        return false;
    }
    return std::nullopt;
}

void HebrewAnsiLines::add(std::span<const unsigned char> bytes) {
    while (!bytes.empty() && !firstUnread_) {
        const auto lineFeed = std::find(bytes.begin(), bytes.end(), '\n');
        const std::size_t part = static_cast<std::size_t>(lineFeed - bytes.begin());
        // A line longer than any list holds is no line pasted from a list.
        tooLong_ = tooLong_ || line_.size() + part > 4 * maxLineLength;
        const bool ended = lineFeed != bytes.end();
        if (ended && line_.empty()) {
            endLine(bytes.first(part));  // most lines: where they are, without a copy
        } else {
            if (!tooLong_) {
                line_.append(reinterpret_cast<const char*>(bytes.data()), part);
            }
            if (!ended) {
                return;
            }
            endLine({reinterpret_cast<const unsigned char*>(line_.data()), line_.size()});
        }
        ++editorLine_;
        bytes = bytes.subspan(part + 1);
    }
}

void HebrewAnsiLines::finish() {
    if (!firstUnread_) {
        endLine({reinterpret_cast<const unsigned char*>(line_.data()), line_.size()});
    }
}

void HebrewAnsiLines::endLine(std::span<const unsigned char> line) {
    if (tooLong_) {
        firstUnread_ = editorLine_;
    } else if (isUtf8(line)) {
        utf8Beyond_ = utf8Beyond_ || std::any_of(line.begin(), line.end(),
                                                 [](unsigned char b) { return b >= 0x80; });
    } else if (isHebrewAnsiLine(line)) {
        if (ansiLines_.count++ < named) {
            ansiLines_.first.push_back(editorLine_);
        }
    } else {
        firstUnread_ = editorLine_;
    }
    // Editors end a line at a carriage return alone too.
    if (!line.empty()) {
        editorLine_ += static_cast<std::uint64_t>(std::count(line.begin(), line.end() - 1, '\r'));
    }
    line_.clear();
    tooLong_ = false;
}

bool appendUtf8(std::span<const unsigned char> bytes, std::u32string& text) {
    const std::size_t first = text.size();
    // Room for a character a byte, the most there can be, written in place.
    text.resize(first + bytes.size());
    char32_t* out = text.data() + first;
    const bool valid = readUtf8<true>(bytes, out);
    text.resize(static_cast<std::size_t>(out - text.data()));
    return valid;
}

bool isUtf8(std::span<const unsigned char> bytes) {
    char32_t* none = nullptr;
    return readUtf8<false>(bytes, none);
}

std::size_t utf8PieceEnd(std::span<const unsigned char> bytes) {
    const std::size_t end = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, end); ++back) {
        const unsigned char byte = bytes[end - back];
        if ((byte & 0xC0) != 0x80) {
            return utf8Length(byte) > back ? end - back : end;
        }
    }
    return end;
}

bool Utf8Check::add(std::span<const unsigned char> bytes) {
    if (!waiting_.empty()) {
        joined_.assign(waiting_.begin(), waiting_.end());
        joined_.insert(joined_.end(), bytes.begin(), bytes.end());
        bytes = joined_;
    }
    const std::size_t end = utf8PieceEnd(bytes);
    const bool valid = isUtf8(bytes.first(end));
    waiting_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
    return valid;
}

void appendUtf8WithHebrewAnsiLines(std::span<const unsigned char> bytes, std::u32string& text) {
    while (!bytes.empty()) {
        const auto lineFeed = std::find(bytes.begin(), bytes.end(), '\n');
        const std::size_t length =
            static_cast<std::size_t>(lineFeed - bytes.begin()) + (lineFeed != bytes.end());
        const std::span<const unsigned char> line = bytes.first(length);
        const std::size_t before = text.size();
        if (!appendUtf8(line, text)) {
            text.resize(before);
            appendHebrewAnsi(line, text);
        }
        bytes = bytes.subspan(length);
    }
}

}  // namespace ce
