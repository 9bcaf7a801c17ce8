// The quick ways of reading a list against the plain ones: UTF-8 read many bytes at a step
// against a character at a time by the rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reading/list_guess.h"
#include "reading/list_text.h"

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

}  // namespace
}  // namespace ce
