#include "reading/list_guess.h"

#include <algorithm>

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
        if (!tooLong_) {
            line_.append(reinterpret_cast<const char*>(bytes.data()), part);
        }
        if (lineFeed == bytes.end()) {
            return;
        }
        endLine();
        ++editorLine_;
        bytes = bytes.subspan(part + 1);
    }
}

void HebrewAnsiLines::finish() {
    if (!firstUnread_) {
        endLine();
    }
}

void HebrewAnsiLines::endLine() {
    const std::span<const unsigned char> line{reinterpret_cast<const unsigned char*>(line_.data()),
                                              line_.size()};
    scratch_.clear();
    const bool ascii =
        std::all_of(line.begin(), line.end(), [](unsigned char b) { return b < 0x80; });
    if (tooLong_) {
        firstUnread_ = editorLine_;
    } else if (appendUtf8(line, scratch_)) {
        utf8Beyond_ = utf8Beyond_ || !ascii;
    } else if (isHebrewAnsiLine(line)) {
        if (ansiLines_.count++ < named) {
            ansiLines_.first.push_back(editorLine_);
        }
    } else {
        firstUnread_ = editorLine_;
    }
    // Editors end a line at a carriage return alone too.
    for (std::size_t i = 0; i < line.size(); ++i) {
        editorLine_ += line[i] == '\r' && i + 1 < line.size();
    }
    line_.clear();
    tooLong_ = false;
}

bool appendUtf8(std::span<const unsigned char> bytes, std::u32string& text) {
    text.reserve(text.size() + bytes.size());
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
