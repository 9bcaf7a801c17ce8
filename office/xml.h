// The XML of an Office file's parts, read token by token. Only the plain XML these parts are
// written in: elements, attributes, the five named entities, numeric references and CDATA.
// A document type declaration, and with it any other entity, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

class XmlReader {
  public:
    // document in UTF-8, with or without the mark EF BB BF; it must outlive the reader.
    explicit XmlReader(std::string_view document);

    enum class Token { start, end, text, done, failed };

    // The next token. An empty element <a/> is a start and then an end; text is the
    // characters between two tags, CDATA included. After done or failed, the same again.
    Token next();

    // Of a start or an end: the element's name without its prefix, "t" for <w:t>.
    std::string_view name() const { return local_; }

    // Of a start: the value of the attribute whose name without its prefix is name, with its
    // references resolved; nothing when the element has none. Valid until the next token.
    std::optional<std::string_view> attribute(std::string_view name) const;

    // Of a start: the attribute's value as a number of digits, at most most; otherwise when
    // the element has no such attribute or its value is no such number.
    std::uint64_t number(std::string_view name, std::uint64_t otherwise,
                         std::uint64_t most = UINT32_MAX) const;

    // Of a text: its characters, references resolved and line ends made line feeds, in UTF-8.
    std::string_view text() const { return text_; }

    // Of failed: what is wrong, for a message ("an element not closed").
    const std::string& failure() const { return failure_; }

  private:
    struct Attribute {
        std::string_view name;
        // Between its quotation marks; of a value with references, its offset and length in
        // decodedValues_, where they are resolved.
        std::string_view value;
        bool decoded = false;
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    static std::string_view localName(std::string_view name);
    Token fail(std::string reason);
    Token readTag();
    Token readText();
    // Skips a comment, a processing instruction or CDATA at the reader's place, appending the
    // characters of CDATA to text_; false, after fail, when it does not end.
    bool skipMarkup();
    // Reads the attributes of the tag from at, and leaves at on its > or />.
    bool readAttributes(std::size_t& at);

    std::string_view document_;
    std::size_t at_ = 0;
    std::vector<std::string_view> open_;  // the names of the elements open, outermost first
    bool rootClosed_ = false;
    bool endPending_ = false;  // after the start of an empty element
    std::string_view name_;
    std::string_view local_;  // name_ without its prefix
    std::vector<Attribute> attributes_;
    std::string_view text_;
    std::string decoded_;  // text_ where references or line ends had to be rewritten
    std::string decodedValues_;
    std::string failure_;
    Token last_ = Token::start;
};

// Decodes the references of text, character data or an attribute's value, into out; false
// when one is not one of the five names or a character's number. An attribute's value has
// its tabs and line ends made spaces, as XML reads them.
bool decodeXmlText(std::string_view text, bool attributeValue, std::string& out);

// Whether text is valid UTF-8: no stray byte, overlong form, surrogate or code past U+10FFFF.
bool isUtf8(std::string_view text);

// Appends c to out in UTF-8.
void appendUtf8(char32_t c, std::string& out);

// The characters of text, which must be valid UTF-8.
std::u32string charactersOf(std::string_view utf8);

// Appends the characters of utf8, which must be valid UTF-8, to out.
void appendCharacters(std::string_view utf8, std::u32string& out);

}  // namespace ce
