// Windows-1255, the code page that Notepad's "ANSI", Excel's "Text" and "CSV" and older
// accounting software save Hebrew in on Windows. ISO-8859-8 puts the letters on the same
// bytes, so a list in it reads the same. And code page 862, DOS Hebrew, which the DOS
// programs still in use export in: its letters at 80 to 9A.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ce {

// The characters of the bytes 80 to FF; 0 where the code page defines none. The bytes 00
// to 7F are ASCII.
inline constexpr std::array<char16_t, 128> windows1255High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0,      0x2039, 0,      0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0,      0x203A, 0,      0,      0,      0,       // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,  // C0
    0x05B8, 0x05B9, 0,      0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,  // C8
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,  // D0
    0x05F4, 0,      0,      0,      0,      0,      0,      0,       // D8
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,  // E0
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,  // E8
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,  // F0
    0x05E8, 0x05E9, 0x05EA, 0,      0,      0x200E, 0x200F, 0,       // F8
};

// The characters of the bytes 80 to FF in code page 862; the bytes 00 to 7F are ASCII.
inline constexpr std::array<char16_t, 128> codePage862High{
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,  // 80
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,  // 88
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,  // 90
    0x05E8, 0x05E9, 0x05EA, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The one-byte code pages that Hebrew lists come in.
enum class CodePage { windows1255, dos862 };

// What reading bytes as Windows-1255 finds of Hebrew words.
struct HebrewWords {
    std::uint64_t words = 0;
    // The words spelt as no Hebrew word is, read in logical order: a point that follows no
    // letter, a final form inside a word, the plain form of a final letter at a word's end.
    std::uint64_t misspelt = 0;
    // Where the first of them begins, as editors count lines and columns; 0 when none does.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// Whether bytes look like Hebrew text in Windows-1255: no NUL, every byte defined, most bytes
// above 7F letters or their points, and hardly a word spelt as no Hebrew word is, read in
// logical order or, for Hebrew stored in visual order, each word backwards. A guess all the
// same, as any bytes are text in some code page; but in other code pages that put letters on
// these bytes (Arabic, Cyrillic, Greek) most words break those rules. Fed piece by piece, as
// a list is read.
//
// In code page 862 the same, its letters put where Windows-1255 has them; a byte where
// Windows-1255 has a letter (Greek and signs of mathematics in code page 862) rules it out.
class HebrewAnsiGuess {
  public:
    explicit HebrewAnsiGuess(CodePage page = CodePage::windows1255) : page_(page) {}

    void add(std::span<const unsigned char> bytes);

    // Ends the last word, once all the bytes are added.
    void finish();

    // Whether the bytes so far leave it possible.
    bool possible() const { return possible_; }

    // After finish: whether all the bytes look like it.
    bool looksHebrew() const;

    // After finish: whether the bytes are mostly letters in it, whatever their words.
    bool mostlyLetters() const { return possible_ && 2 * hebrew_ > high_; }

    // After finish.
    const HebrewWords& words() const { return words_; }

  private:
    // The word being read: a run of letters, their points and the quotation marks inside it.
    struct Word {
        bool started = false;
        std::uint64_t letters = 0;
        unsigned char first = 0;
        unsigned char last = 0;  // 0 after a quotation mark, or before the first letter
        bool vowel = false;      // whether the last letter has its vowel point
        bool quoteBeforeLast = false;
        bool quoteAfterFirst = false;
        bool misspelt = false;           // read in logical order
        bool misspeltBackwards = false;  // read backwards, as visual order stores it
        std::uint64_t line = 0;
        std::uint64_t column = 0;
    };

    void addByte(unsigned char byte);
    void startWord();
    // Marks the word misspelt in both readings, where wrong.
    void misspell(bool wrong);
    void endWord();

    CodePage page_;
    bool possible_ = true;
    std::uint64_t high_ = 0;
    std::uint64_t hebrew_ = 0;  // letters, and points after a letter
    Word word_;
    HebrewWords words_;
    std::uint64_t misspeltBackwards_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
    bool afterCarriageReturn_ = false;
};

// Appends the characters of bytes in Windows-1255; a byte it does not define as U+FFFD.
void appendHebrewAnsi(std::span<const unsigned char> bytes, std::u32string& text);

// Appends the characters of bytes in code page 862, which defines every byte.
void appendCodePage862(std::span<const unsigned char> bytes, std::u32string& text);

}  // namespace ce
