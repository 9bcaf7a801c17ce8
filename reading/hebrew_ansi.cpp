#include "reading/hebrew_ansi.h"

#include <algorithm>

namespace ce {

namespace {

// The bytes of Windows-1255 as the spelling of Hebrew words sees them.
constexpr bool isLetter(unsigned char byte) {
    return (byte >= 0xE0 && byte <= 0xFA) || (byte >= 0xD4 && byte <= 0xD6);
}

// The five letters with a form of their own at the end of a word: kaf, mem, nun, pe, tsadi.
constexpr bool isFinalForm(unsigned char byte) {
    return byte == 0xEA || byte == 0xED || byte == 0xEF || byte == 0xF3 || byte == 0xF5;
}

constexpr bool isPlainFormOfFinal(unsigned char byte) {
    return byte == 0xEB || byte == 0xEE || byte == 0xF0 || byte == 0xF4 || byte == 0xF6;
}

// The points and the marks that follow a word: maqaf, paseq and sof pasuq.
constexpr bool isPoint(unsigned char byte) {
    return byte >= 0xC0 && byte <= 0xD3;
}

constexpr bool isVowel(unsigned char byte) {
    return (byte >= 0xC0 && byte <= 0xC9) || byte == 0xCB;
}

constexpr unsigned char shin = 0xF9;

// Apostrophes and quotation marks stand inside words as geresh and gershayim: ג'ורג', בע"מ.
constexpr bool isQuote(unsigned char byte) {
    return byte == '\'' || byte == '"' || byte == 0xD7 || byte == 0xD8;
}

// The byte of Windows-1255 that the spelling sees for byte of code page 862: its letters
// where Windows-1255 has them, any other high byte as a sign that ends a word (the inverted
// question mark); 0 for the bytes of Windows-1255's letters, which rule it out.
constexpr unsigned char asWindows1255(unsigned char byte) {
    return byte < 0x80      ? byte
           : byte <= 0x9A   ? static_cast<unsigned char>(byte + 0x60)
           : isLetter(byte) ? 0
                            : 0xBF;
}

}  // namespace

void HebrewAnsiGuess::add(std::span<const unsigned char> bytes) {
    if (!possible_) {
        return;  // nothing more can make it possible again
    }
    for (unsigned char byte : bytes) {
        if (page_ == CodePage::dos862 && byte != 0) {
            byte = asWindows1255(byte);
        }
        if (byte == 0 || (byte >= 0x80 && windows1255High[byte - 0x80] == 0)) {
            possible_ = false;
            return;
        }
        addByte(byte);
        if (byte == '\r' || (byte == '\n' && !afterCarriageReturn_)) {
            ++line_;
            column_ = 1;
        } else if (byte != '\n') {
            ++column_;
        }
        afterCarriageReturn_ = byte == '\r';
    }
}

void HebrewAnsiGuess::finish() {
    endWord();
}

bool HebrewAnsiGuess::looksHebrew() const {
    // A slip of the keyboard in one word of twenty is forgiven; a short list must be spelt
    // right.
    const bool spelt = 20 * std::min(words_.misspelt, misspeltBackwards_) <= words_.words;
    if (page_ == CodePage::dos862) {
        // Any bytes are text in code page 862, and few programs write anything but letters
        // above 7F in it: most of them letters, in more than a word or two.
        return possible_ && spelt && words_.words >= 2 && hebrew_ >= 5 && 5 * hebrew_ >= 4 * high_;
    }
    return mostlyLetters() && spelt;
}

void HebrewAnsiGuess::addByte(unsigned char byte) {
    high_ += byte >= 0x80;
    // Points follow a letter, and so do geresh and gershayim.
    const bool noLetterBefore =
        isPoint(byte) ? word_.last == 0 : (byte == 0xD7 || byte == 0xD8) && word_.letters == 0;
    if (noLetterBefore) {
        startWord();
        misspell(true);
    } else if (isPoint(byte)) {
        ++hebrew_;
        // One vowel to a letter; the shin and sin dots on shin only.
        misspell((isVowel(byte) && word_.vowel) ||
                 ((byte == 0xD1 || byte == 0xD2) && word_.last != shin));
        word_.vowel = word_.vowel || isVowel(byte);
        if (byte == 0xCE || byte == 0xD0 || byte == 0xD3) {  // maqaf, paseq, sof pasuq
            endWord();
        }
    } else if (isLetter(byte)) {
        ++hebrew_;
        startWord();
        if (word_.last != 0) {
            word_.misspelt = word_.misspelt || isFinalForm(word_.last);
            word_.misspeltBackwards = word_.misspeltBackwards || isFinalForm(byte);
        }
        word_.quoteBeforeLast = word_.letters > 0 && word_.last == 0;
        word_.first = word_.letters == 0 ? byte : word_.first;
        word_.last = byte;
        word_.vowel = false;
        ++word_.letters;
    } else if (isQuote(byte) && word_.letters > 0) {
        word_.quoteAfterFirst = word_.quoteAfterFirst || (word_.letters == 1 && word_.last != 0);
        word_.last = 0;
    } else {
        endWord();
    }
}

void HebrewAnsiGuess::startWord() {
    if (!word_.started) {
        word_ = {.started = true, .line = line_, .column = column_};
    }
}

void HebrewAnsiGuess::misspell(bool wrong) {
    word_.misspelt = word_.misspelt || wrong;
    word_.misspeltBackwards = word_.misspeltBackwards || wrong;
}

void HebrewAnsiGuess::endWord() {
    if (!word_.started) {
        return;
    }
    // One letter alone is an initial, or a prefix before a hyphen: מ. כהן, ב-1990.
    if (word_.letters >= 2) {
        word_.misspelt = word_.misspelt || (word_.last != 0 && isPlainFormOfFinal(word_.last) &&
                                            !word_.quoteBeforeLast);
        word_.misspeltBackwards =
            word_.misspeltBackwards || (isPlainFormOfFinal(word_.first) && !word_.quoteAfterFirst);
    }
    ++words_.words;
    if (word_.misspelt && words_.misspelt++ == 0) {
        words_.line = word_.line;
        words_.column = word_.column;
    }
    misspeltBackwards_ += word_.misspeltBackwards;
    word_ = {};
}

void appendHebrewAnsi(std::span<const unsigned char> bytes, std::u32string& text) {
    text.reserve(text.size() + bytes.size());
    for (const unsigned char byte : bytes) {
        const char16_t high = byte >= 0x80 ? windows1255High[byte - 0x80] : 0;
        text += byte < 0x80 ? char32_t{byte} : high == 0 ? char32_t{0xFFFD} : char32_t{high};
    }
}

void appendCodePage862(std::span<const unsigned char> bytes, std::u32string& text) {
    text.reserve(text.size() + bytes.size());
    for (const unsigned char byte : bytes) {
        text += byte < 0x80 ? char32_t{byte} : char32_t{codePage862High[byte - 0x80]};
    }
}

}  // namespace ce
