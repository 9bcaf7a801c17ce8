#include "office/xml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace ce {

namespace {

constexpr std::string_view spaces = " \t\r\n";

// What each byte is to the reader, looked up once per byte in the loops over tags.
constexpr unsigned char spaceClass = 1;
constexpr unsigned char nameEndClass = 2;  // a space, or a character around names in a tag
constexpr unsigned char colonClass = 4;    // the end of a name's prefix

constexpr std::array<unsigned char, 256> classes = [] {
    std::array<unsigned char, 256> table{};
    for (const char c : {' ', '\t', '\r', '\n'}) {
        table[static_cast<unsigned char>(c)] = spaceClass | nameEndClass;
    }
    for (const char c : {'/', '>', '=', '<', '"', '\''}) {
        table[static_cast<unsigned char>(c)] = nameEndClass;
    }
    table[':'] = colonClass;
    return table;
}();

bool isSpace(char c) {
    return classes[static_cast<unsigned char>(c)] & spaceClass;
}

// Where the name that begins at at in a tag ends; localBegin, where it begins without its
// prefix.
std::size_t nameEnd(std::string_view tag, std::size_t at, std::size_t& localBegin) {
    const std::size_t nameBegin = at;
    for (; at < tag.size(); ++at) {
        const unsigned char c = classes[static_cast<unsigned char>(tag[at])];
        if (c & nameEndClass) {
            break;
        }
        if ((c & colonClass) && localBegin == nameBegin) {
            localBegin = at + 1;
        }
    }
    return at;
}

// The bytes of text from begin to end, which the caller has checked are in it: no check again,
// as substr makes.
std::string_view view(std::string_view text, std::size_t begin, std::size_t end) {
    return std::string_view(text.data() + begin, end - begin);
}

// Whether the bytes at at are those of name: names are short, and compared by a plain loop.
bool sameBytes(const char* at, std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (at[i] != name[i]) {
            return false;
        }
    }
    return true;
}

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    return at;
}

// Appends text with each CR LF and each carriage return alone made a line feed, as XML reads
// line ends.
void appendLineFeeds(std::string_view text, std::string& out) {
    for (std::size_t at = 0;;) {
        const std::size_t stop = text.find('\r', at);
        out.append(text.substr(at, stop - at));
        if (stop == std::string_view::npos) {
            return;
        }
        out += '\n';
        at = stop + (stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
}

}  // namespace

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The bytes of the character of UTF-8 whose first byte is lead.
constexpr std::size_t sequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The character a reference names, between its & and its ;, or nothing.
std::optional<char32_t> referenced(std::string_view name) {
    // The five names told apart by their size and bytes, with no call to compare.
    const auto is = [&](std::string_view five) {
        return name.size() == five.size() && sameBytes(name.data(), five);
    };
    if (is("lt")) {
        return U'<';
    }
    if (is("gt")) {
        return U'>';
    }
    if (is("amp")) {
        return U'&';
    }
    if (is("quot")) {
        return U'"';
    }
    if (is("apos")) {
        return U'\'';
    }
    if (name.size() < 2 || name[0] != '#') {
        return std::nullopt;
    }
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t code = 0;
    for (const char c : digits) {
        std::uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        code = code * (hex ? 16 : 10) + digit;
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(code);
}

}  // namespace

bool decodeXmlText(std::string_view text, bool attributeValue, std::string& out) {
    const auto special = [&](char c) {
        return c == '&' || c == '\r' || (attributeValue && (c == '\n' || c == '\t'));
    };
    for (std::size_t at = 0;;) {
        std::size_t stop = at;
        while (stop < text.size() && !special(text[stop])) {
            ++stop;
        }
        out.append(text.substr(at, stop - at));
        if (stop == text.size()) {
            return true;
        }
        if (text[stop] == '&') {
            const std::size_t semicolon = text.find(';', stop);
            if (semicolon == std::string_view::npos) {
                return false;
            }
            const auto c = referenced(text.substr(stop + 1, semicolon - stop - 1));
            if (!c) {
                return false;
            }
            appendUtf8(*c, out);
            at = semicolon + 1;
            continue;
        }
        // A CR LF or a carriage return alone is a line feed, and in an attribute's value
        // every tab and line end is a space.
        out += attributeValue ? ' ' : '\n';
        at = stop + 1;
        if (text[stop] == '\r' && at < text.size() && text[at] == '\n') {
            ++at;
        }
    }
}

namespace {

// Whether the character of three or four bytes, or of two cut short, at i is valid UTF-8: then
// i is moved past it.
bool isLongerCharacter(const unsigned char* bytes, std::size_t size, std::size_t& i) {
    const unsigned char lead = bytes[i];
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return false;
    }
    if (size - i < length) {
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
            return false;
        }
        c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    const char32_t least = length == 3 ? 0x800 : 0x10000;
    if ((length > 2 && c < least) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return false;
    }
    i += length;
    return true;
}

}  // namespace

bool isUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // Markup is ASCII: sixteen bytes at a time while no high bit is set.
        if (i + 16 <= size) {
            std::uint64_t words[2];
            std::memcpy(words, bytes + i, 16);
            if (((words[0] | words[1]) & 0x8080808080808080ull) == 0) {
                i += 16;
                continue;
            }
        }
        // Else the next sixteen bytes or so one character at a time: text in Hebrew is mostly
        // letters of two bytes, with spaces and digits among them.
        const std::size_t stop = std::min(size, i + 16);
        while (i < stop) {
            const unsigned char lead = bytes[i];
            if (lead < 0x80) {
                ++i;
                continue;
            }
            // Two bytes, as Hebrew letters are: from C2 on, never overlong nor past the range.
            if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
            if (!isLongerCharacter(bytes, size, i)) {
                return false;
            }
        }
    }
    return true;
}

std::u32string charactersOf(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    // Exactly the room it needs, counted by the bytes that begin a character: a list's cells
    // are many and all kept.
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        count += (bytes[i] & 0xC0) != 0x80;
    }
    std::u32string text;
    text.reserve(count);
    appendCharacters(utf8, text);
    return text;
}

namespace {

// Writes the characters of utf8, which must be valid UTF-8, from to on: as many as there are
// bytes at most. Returns where they end.
char32_t* decodeCharacters(std::string_view utf8, char32_t* to) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            *to++ = lead;
            ++i;
        } else if (lead < 0xE0 && i + 1 < size) {
            *to++ = static_cast<char32_t>(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else {
            const std::size_t length = sequenceLength(lead);
            char32_t c = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length && i + k < size; ++k) {
                c = (c << 6) | (bytes[i + k] & 0x3F);
            }
            *to++ = c;
            i += length;
        }
    }
    return to;
}

}  // namespace

void appendCharacters(std::string_view utf8, std::u32string& out) {
    // Written in place, in room for as many characters as there are bytes, and then cut to
    // what they came to.
    const std::size_t begin = out.size();
    out.resize(begin + utf8.size());
    out.resize(static_cast<std::size_t>(decodeCharacters(utf8, out.data() + begin) - out.data()));
}

void assignCharacters(std::string_view utf8, std::u32string& out) {
    // Room that text had is written over: only what it grows by is cleared first.
    out.resize(utf8.size());
    out.resize(static_cast<std::size_t>(decodeCharacters(utf8, out.data()) - out.data()));
}

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Whether the end of bytes cuts a character of UTF-8 short: the bytes it leaves out.
std::size_t cutCharacter(std::string_view bytes) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        const std::size_t length = sequenceLength(c);
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

XmlReader::XmlReader(std::string_view document) : document_(document) {
    if (document_.starts_with(byteOrderMark)) {
        document_.remove_prefix(byteOrderMark.size());
    }
    if (!isUtf8(document_)) {
        fail("not UTF-8");
    }
}

XmlReader::XmlReader(XmlSource& source, std::size_t piece)
    : source_(&source), piece_(std::max<std::size_t>(piece, 1)), ended_(false) {
    do {
        refill();
    } while (!ended_ && held_.size() < byteOrderMark.size());
    if (held_.starts_with(byteOrderMark)) {
        // Checked already, as what follows it is.
        held_.erase(0, byteOrderMark.size());
        checked_ -= byteOrderMark.size();
        document_ = held_;
    }
}

void XmlReader::refill() {
    held_.erase(0, at_);
    checked_ -= std::min(checked_, at_);
    at_ = 0;
    // Enough that a read costs little, little enough to stay in the cache; and at least as
    // much again as is held, so that a long token read again and again as more comes costs
    // no more than twice its reading.
    const std::size_t size = held_.size() + std::max(piece_, held_.size());
    while (!ended_ && held_.size() < size) {
        const XmlSource::Piece piece = source_->read(held_, size - held_.size());
        ended_ = piece != XmlSource::Piece::more;
        sourceFailed_ = piece == XmlSource::Piece::failed;
    }
    checkUtf8();
    document_ = held_;
}

bool Utf8PieceCheck::add(std::string_view piece, bool last) {
    if (!valid_) {
        return false;
    }
    if (!cut_.empty()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(cut_[0]));
        const std::size_t taken = std::min(piece.size(), length - cut_.size());
        cut_.append(piece.substr(0, taken));
        piece.remove_prefix(taken);
        if (cut_.size() < length && !last) {
            return true;
        }
        valid_ = isUtf8(cut_);
        cut_.clear();
    }
    const std::size_t tail = last ? 0 : cutCharacter(piece);
    valid_ = valid_ && isUtf8(piece.substr(0, piece.size() - tail));
    cut_.assign(piece.substr(piece.size() - tail));
    return valid_;
}

void XmlReader::checkUtf8() {
    if (const std::optional<bool> checked = source_->checkedUtf8()) {
        notUtf8_ = notUtf8_ || !*checked;
        checked_ = held_.size();
        return;
    }
    notUtf8_ = !utf8_.add(std::string_view(held_).substr(checked_), ended_);
    checked_ = held_.size();
}

XmlReader::Token XmlReader::fail(std::string reason) {
    failure_ = std::move(reason);
    last_ = Token::failed;
    return last_;
}

bool XmlReader::readToEnd() {
    if (last_ == Token::failed) {
        return false;
    }
    while (!ended_) {
        at_ = held_.size();
        refill();
    }
    if (sourceFailed_) {
        fail("cannot be read");
    } else if (notUtf8_) {
        fail("not UTF-8");
    }
    return last_ != Token::failed;
}

XmlReader::Token XmlReader::next() {
    if (last_ == Token::done || last_ == Token::failed) {
        return last_;
    }
    // The attributes of a start are gone with it: their names may be in text read over since.
    if (endPending_) {
        endPending_ = false;
        rootClosed_ = openLengths_.empty();
        attributes_.clear();
        return last_ = Token::end;
    }
    for (;;) {
        const std::size_t at = at_;
        const Token token = nextToken();
        if (token != Token::failed || ended_) {
            if (token != Token::start) {
                attributes_.clear();
            }
            return token;
        }
        // What the reader holds of the source ended inside the token: it is read again
        // with more.
        at_ = at;
        last_ = Token::start;
        failure_.clear();
        refill();
    }
}

XmlReader::Token XmlReader::nextToken() {
    if (sourceFailed_) {
        return fail("cannot be read");
    }
    if (notUtf8_) {
        return fail("not UTF-8");
    }
    const std::string_view document = document_;
    while (at_ < document.size()) {
        const char* const rest = document.data() + at_;
        const std::size_t left = document.size() - at_;
        if (*rest != '<' ||
            (left > 1 && rest[1] == '!' && document.substr(at_).starts_with("<![CDATA["))) {
            const Token token = readText();
            if (token != Token::text || !openLengths_.empty()) {
                return last_ = token;
            }
            // Between the root and the prolog or the end, only spaces may stand.
            if (text_.find_first_not_of(spaces) != std::string_view::npos) {
                return fail("text outside the root element");
            }
            continue;
        }
        const char second = left > 1 ? rest[1] : '\0';
        if (second != '!' && second != '?') {
            return last_ = readTag();
        }
        if (second == '!' && !document.substr(at_).starts_with("<!--")) {
            return fail("a document type declaration, which these parts never have");
        }
        if (!skipMarkup()) {
            return last_;
        }
    }
    if (!ended_) {
        return fail("the part ends inside an element");
    }
    if (!openLengths_.empty()) {
        return fail("the part ends inside an element");
    }
    if (!rootClosed_) {
        return fail("no root element");
    }
    return last_ = Token::done;
}

bool XmlReader::skipMarkup() {
    const std::string_view rest = document_.substr(at_);
    const std::string_view close = rest.starts_with("<?") ? "?>" : "-->";
    const std::size_t stop = rest.find(close, 2);
    if (stop == std::string_view::npos) {
        fail("a comment or instruction not closed");
        return false;
    }
    at_ += stop + close.size();
    return true;
}

XmlReader::Token XmlReader::readText() {
    constexpr std::string_view cdataOpen = "<![CDATA[";
    const std::string_view document = document_;
    const std::size_t begin = at_;
    // Most text is written as it reads, and is handed on in place; the rest is rewritten
    // into decoded_ from where it first differs.
    bool rewritten = false;
    const auto rewrite = [&] {
        if (!rewritten) {
            rewritten = true;
            decoded_.assign(document.substr(begin, at_ - begin));
        }
    };
    for (;;) {
        std::size_t stop = findTextStop(document, at_);
        const bool plain = stop == document.size() || document[stop] == '<';
        if (!plain) {
            stop = std::min(document.find('<', stop), document.size());
        }
        if (rewritten || !plain) {
            rewrite();
            if (!decodeXmlText(document.substr(at_, stop - at_), false, decoded_)) {
                return fail("a reference that is not one of XML's five or a character's number");
            }
        }
        at_ = stop;
        // Text that runs to the end of what is held, or to a < that may begin CDATA, goes on
        // as far as more of the source tells.
        if (!ended_ && document.size() - at_ < cdataOpen.size()) {
            return fail("text not ended");
        }
        if (at_ + 1 >= document.size() || document[at_ + 1] != '!' ||
            !document.substr(at_).starts_with(cdataOpen)) {
            break;
        }
        rewrite();
        const std::size_t close = document.find("]]>", at_ + cdataOpen.size());
        if (close == std::string_view::npos) {
            return fail("a CDATA section not closed");
        }
        const std::size_t content = at_ + cdataOpen.size();
        appendLineFeeds(document.substr(content, close - content), decoded_);
        at_ = close + 3;
    }
    text_ = rewritten ? std::string_view(decoded_) : view(document, begin, at_);
    return Token::text;
}

XmlReader::Token XmlReader::readTag() {
    const std::string_view document = document_;
    const char* const data = document.data();
    const std::size_t size = document.size();
    std::size_t at = at_ + 1;
    const bool closing = at < size && data[at] == '/';
    at += closing;
    const std::size_t nameBegin = at;
    std::size_t localBegin = at;
    at = nameEnd(document, at, localBegin);
    name_ = view(document, nameBegin, at);
    local_ = view(document, localBegin, at);
    if (name_.empty()) {
        return fail("a tag without a name");
    }
    if (closing) {
        at = skipSpaces(document, at);
        if (at == size || data[at] != '>') {
            return fail("an end tag not closed");
        }
        if (openLengths_.empty() || openLengths_.back() != name_.size() ||
            !sameBytes(openNames_.data() + openSize_ - name_.size(), name_)) {
            return fail("an end tag that closes no element open");
        }
        openSize_ -= name_.size();
        openLengths_.pop_back();
        rootClosed_ = openLengths_.empty();
        at_ = at + 1;
        return Token::end;
    }
    if (rootClosed_) {
        return fail("a second root element");
    }
    if (!readAttributes(at)) {
        return last_;
    }
    endPending_ = data[at] == '/';
    at_ = at + (endPending_ ? 2 : 1);
    if (!endPending_) {
        // Names are short: copied by a plain loop, in room that grows seldom.
        if (openNames_.size() - openSize_ < name_.size()) {
            openNames_.resize(2 * openNames_.size() + name_.size());
        }
        for (std::size_t i = 0; i < name_.size(); ++i) {
            openNames_[openSize_ + i] = name_[i];
        }
        openSize_ += name_.size();
        openLengths_.push_back(name_.size());
    }
    return Token::start;
}

std::optional<std::string_view> XmlReader::plainElement(std::string_view local) {
    if (last_ == Token::done || last_ == Token::failed || endPending_ || openLengths_.empty() ||
        sourceFailed_ || notUtf8_) {
        return std::nullopt;
    }
    const std::string_view document = document_;
    const char* const data = document.data();
    const std::size_t size = document.size();
    const std::size_t nameBegin = at_ + 1;
    // A comment, an instruction, CDATA or an end tag is for next().
    if (nameBegin >= size || data[at_] != '<' || data[nameBegin] == '!' || data[nameBegin] == '?') {
        return std::nullopt;
    }
    std::size_t localBegin = nameBegin;
    const std::size_t nameStop = nameEnd(document, nameBegin, localBegin);
    if (nameStop == size || data[nameStop] != '>' ||
        view(document, localBegin, nameStop) != local) {
        return std::nullopt;
    }
    const std::string_view name = view(document, nameBegin, nameStop);
    const std::size_t textBegin = nameStop + 1;
    const std::size_t textStop = findTextStop(document, textBegin);
    // The end tag exactly as its start is written, within what is held.
    const std::size_t end = textStop + 2 + name.size();
    if (end >= size || data[textStop] != '<' || data[textStop + 1] != '/' ||
        !sameBytes(data + textStop + 2, name) || data[end] != '>') {
        return std::nullopt;
    }
    name_ = name;
    local_ = view(document, localBegin, nameStop);
    attributes_.clear();
    text_ = view(document, textBegin, textStop);
    at_ = end + 1;
    last_ = Token::end;
    return text_;
}

std::string_view XmlReader::held() const {
    if (last_ == Token::done || last_ == Token::failed || endPending_ || openLengths_.empty() ||
        sourceFailed_ || notUtf8_) {
        return {};
    }
    return view(document_, at_, document_.size());
}

void XmlReader::pass(std::size_t bytes) {
    at_ += bytes;
    name_ = {};
    local_ = {};
    attributes_.clear();
    text_ = {};
    last_ = Token::end;
}

namespace {

// The bytes a loop over an attribute's value stops at: the quotation marks, a < that may not
// stand there, and what needs resolving.
constexpr std::array<bool, 256> valueStops = [] {
    std::array<bool, 256> table{};
    for (const char c : {'"', '\'', '<', '&', '\t', '\r', '\n'}) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

}  // namespace

bool XmlReader::readAttributes(std::size_t& at) {
    const std::string_view document = document_;
    const char* const data = document.data();
    const std::size_t size = document.size();
    attributes_.clear();
    decodedValues_.clear();
    for (;;) {
        const std::size_t spaced = at;
        at = skipSpaces(document, at);
        if (at < size && data[at] == '>') {
            return true;
        }
        if (at + 1 < size && data[at] == '/' && data[at + 1] == '>') {
            return true;
        }
        if (at == size || at == spaced) {
            fail("a tag not closed");
            return false;
        }
        const std::size_t nameBegin = at;
        std::size_t localBegin = at;
        at = nameEnd(document, at, localBegin);
        const std::size_t nameStop = at;
        at = skipSpaces(document, at);
        if (nameStop == nameBegin || at == size || data[at] != '=') {
            fail("an attribute without a value");
            return false;
        }
        at = skipSpaces(document, at + 1);
        if (at == size || (data[at] != '"' && data[at] != '\'')) {
            fail("an attribute's value not in quotation marks");
            return false;
        }
        const char quote = data[at];
        const std::size_t valueBegin = at + 1;
        // Values are short: a plain loop, which finds the quote and notes what needs
        // resolving on the way.
        std::size_t close = valueBegin;
        bool references = false;
        for (;; ++close) {
            while (close < size && !valueStops[static_cast<unsigned char>(data[close])]) {
                ++close;
            }
            if (close == size || data[close] == quote) {
                break;
            }
            if (data[close] == '<') {
                fail("a < in an attribute's value");
                return false;
            }
            references = references || (data[close] != '"' && data[close] != '\'');
        }
        if (close == size) {
            fail("an attribute's value not closed");
            return false;
        }
        // Made where it is kept, field by field: a copy of it made first costs more than
        // the rest of its reading.
        Attribute& attribute = attributes_.emplace_back();
        attribute.name = view(document, localBegin, nameStop);
        if (references) {
            // Resolved here, once, so that attribute() hands out a view and cannot fail.
            attribute.decoded = true;
            attribute.offset = decodedValues_.size();
            if (!decodeXmlText(view(document, valueBegin, close), true, decodedValues_)) {
                fail("a reference that is not one of XML's five or a character's number");
                return false;
            }
            attribute.length = decodedValues_.size() - attribute.offset;
        } else {
            attribute.value = view(document, valueBegin, close);
        }
        at = close + 1;
    }
}

std::optional<std::string_view> XmlReader::attribute(std::string_view name) const {
    for (const Attribute& attribute : attributes_) {
        if (attribute.name.size() == name.size() && sameBytes(attribute.name.data(), name)) {
            return attribute.decoded
                       ? std::string_view(decodedValues_).substr(attribute.offset, attribute.length)
                       : attribute.value;
        }
    }
    return std::nullopt;
}

std::uint64_t XmlReader::number(std::string_view name, std::uint64_t otherwise,
                                std::uint64_t most) const {
    const std::optional<std::string_view> value = attribute(name);
    return value ? numberOf(*value, otherwise, most) : otherwise;
}

std::uint64_t XmlReader::numberOf(std::string_view value, std::uint64_t otherwise,
                                  std::uint64_t most) {
    if (value.empty()) {
        return otherwise;
    }
    std::uint64_t number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return otherwise;
        }
        number = std::min(number * 10 + static_cast<std::uint64_t>(c - '0'), most);
    }
    return number;
}

}  // namespace ce
