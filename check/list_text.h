// A contracts list as its characters, whatever encoding it was saved in.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ce {

// The encodings a list is recognised in. Only the first is what contract-encoder reads.
enum class Encoding { ucs2BigEndian, utf16LittleEndian, utf8WithMark, utf8 };

// The encoding's name for a message.
std::string_view encodingName(Encoding encoding);

struct ListText {
    // Nothing when the bytes are in none of the encodings above.
    std::optional<Encoding> encoding;
    // Every character once; a surrogate pair is one character, a lone surrogate stays as it
    // is. The mark that names the encoding is not part of it.
    std::u32string text;
    // Whether the file ended in half a 16-bit unit, which text leaves out.
    bool oddByte = false;
};

// Recognises the encoding of bytes by their mark, or as UTF-8 when they have none and are
// valid UTF-8, and decodes them.
ListText decodeList(std::span<const unsigned char> bytes);

// text as contract-encoder reads it: the mark FE FF, then 16-bit units high byte first,
// a character outside the 16 bits as a surrogate pair.
std::string ucs2BigEndianFile(std::u32string_view text);

}  // namespace ce
