// The XML of an Office file's parts, read token by token. Only the plain XML these parts are
// written in: elements, attributes, the five named entities, numeric references and CDATA.
// A document type declaration, and with it any other entity, is refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

// Where a document comes from piece by piece, as a part of a zip inflates.
class XmlSource {
  public:
    virtual ~XmlSource() = default;

    enum class Piece { more, end, failed };

    // Appends at most room more bytes of the document to text: more while some remain, end
    // after the last, failed when the rest cannot be read (which the source tells of itself).
    virtual Piece read(std::string& text, std::size_t room) = 0;

    // Of a source that checks its bytes as UTF-8 as it makes them, on a thread of its own:
    // false once a piece it has handed on, all of it or some, is not; else true. Of one that
    // does not, nothing, and the reader checks them.
    virtual std::optional<bool> checkedUtf8() const { return std::nullopt; }
};

// Checks as UTF-8 a text that comes piece by piece, a character cut between two pieces too.
class Utf8PieceCheck {
  public:
    // Adds the next piece, the last one where last; false once a byte so far is not UTF-8.
    bool add(std::string_view piece, bool last);

  private:
    std::string cut_;  // the bytes of a character cut at the end of the piece before
    bool valid_ = true;
};

class XmlReader {
  public:
    // document in UTF-8, with or without the mark EF BB BF; it must outlive the reader.
    explicit XmlReader(std::string_view document);
    // What the reader reads of a source each time at least, unless it ends.
    static constexpr std::size_t pieceSize = std::size_t{64} << 10;

    // The document as source hands it on, of which the reader holds little more than the
    // token it reads, reading piece bytes of it or more at a time; source must outlive the
    // reader. A document that is not UTF-8 fails so when the reader comes to the piece that
    // shows it, and no other failure is told before the rest of the document is read.
    explicit XmlReader(XmlSource& source, std::size_t piece = pieceSize);

    enum class Token { start, end, text, done, failed };

    // The next token. An empty element <a/> is a start and then an end; text is the
    // characters between two tags, CDATA included. After done or failed, the same again.
    Token next();

    // Reads the rest of the document without its tokens; false, with failure() saying why,
    // when the reader has failed, or the rest is not UTF-8 or cannot be read.
    bool readToEnd();

    // Of a start or an end: the element's name without its prefix, "t" for <w:t>.
    std::string_view name() const { return local_; }

    // Of a start: the value of the attribute whose name without its prefix is name, with its
    // references resolved; nothing when the element has none, and of any other token. Valid
    // until the next token.
    std::optional<std::string_view> attribute(std::string_view name) const;

    // Of a start: the attribute's value as a number of digits, at most most; otherwise when
    // the element has no such attribute or its value is no such number.
    std::uint64_t number(std::string_view name, std::uint64_t otherwise,
                         std::uint64_t most = UINT32_MAX) const;
    // value as a number of digits, at most most; otherwise when it is no such number.
    static std::uint64_t numberOf(std::string_view value, std::uint64_t otherwise,
                                  std::uint64_t most = UINT32_MAX);

    // Of a text: its characters, references resolved and line ends made line feeds, in UTF-8.
    std::string_view text() const { return text_; }

    // Inside an element, between two tokens: when what follows is an element named local
    // (without its prefix) with no attributes and only text that needs no resolving, as
    // <v>12</v> is, reads it whole and gives its text, standing then on its end as if its
    // start, text and end had been read one by one. Otherwise nothing, and the reader has not
    // moved. Most of a sheet's elements are such, and this way costs a fraction of three
    // tokens.
    std::optional<std::string_view> plainElement(std::string_view local);

    // Inside an element, between two tokens: the rest of the document as far as the reader
    // holds it, for a caller that reads a run of elements it knows faster by hand; empty when
    // the reader has ended or failed, or is yet to tell the end of an empty element or a
    // failure. What the caller reads so, it passes with pass(bytes): only whole elements,
    // each closed, that read token by token would neither fail nor leave anything open.
    std::string_view held() const;
    // Passes the first bytes of held(), standing then as on the end of the last element.
    void pass(std::size_t bytes);

    // Of failed: what is wrong, for a message ("an element not closed").
    const std::string& failure() const { return failure_; }

  private:
    struct Attribute {
        std::string_view name;  // without its prefix
        // Between its quotation marks; of a value with references, its offset and length in
        // decodedValues_, where they are resolved.
        std::string_view value;
        bool decoded = false;
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    Token fail(std::string reason);
    Token nextToken();
    Token readTag();
    Token readText();
    // Skips a comment or a processing instruction at the reader's place; false, after fail,
    // when it does not end.
    bool skipMarkup();
    // Reads the attributes of the tag from at, and leaves at on its > or />.
    bool readAttributes(std::size_t& at);
    // Reads more of the source, keeping the document from at_ on.
    void refill();
    // Checks as UTF-8 the bytes of the document read since the last check, up to the last
    // whole character unless the source has ended.
    void checkUtf8();

    std::string_view document_;  // the document, or what the reader holds of it
    std::size_t at_ = 0;
    // The source and what is held of it, and whether it has ended, failed or was not UTF-8.
    XmlSource* source_ = nullptr;
    std::size_t piece_ = pieceSize;
    std::string held_;
    std::size_t checked_ = 0;  // of held_, checked as UTF-8
    Utf8PieceCheck utf8_;
    bool ended_ = true;
    bool sourceFailed_ = false;
    bool notUtf8_ = false;
    // The names of the elements open, outermost first, one after another in the first
    // openSize_ bytes of openNames_.
    std::string openNames_;
    std::size_t openSize_ = 0;
    std::vector<std::size_t> openLengths_;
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

// The bytes that end a run of text as it is written: a tag, a reference, a carriage return.
inline constexpr std::array<bool, 256> xmlTextStops = [] {
    std::array<bool, 256> table{};
    for (const char c : {'<', '&', '\r'}) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

// The first place at or after at where text holds <, & or a carriage return, or its size:
// where a run of text as it is written ends, or needs resolving. Inline, as the readers by
// hand look for it in every cell and item.
inline std::size_t findTextStop(std::string_view text, std::size_t at) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    while (at < size && !xmlTextStops[static_cast<unsigned char>(data[at])]) {
        ++at;
    }
    return at;
}

// Whether text is valid UTF-8: no stray byte, overlong form, surrogate or code past U+10FFFF.
bool isUtf8(std::string_view text);

// Appends c to out in UTF-8.
void appendUtf8(char32_t c, std::string& out);

// The characters of text, which must be valid UTF-8.
std::u32string charactersOf(std::string_view utf8);

// Appends the characters of utf8, which must be valid UTF-8, to out.
void appendCharacters(std::string_view utf8, std::u32string& out);
// Makes text the characters of utf8, which must be valid UTF-8, in the room text has.
void assignCharacters(std::string_view utf8, std::u32string& text);

}  // namespace ce
