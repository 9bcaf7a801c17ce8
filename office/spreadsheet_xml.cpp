#include "office/spreadsheet_xml.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "office/package.h"

namespace ce {

void appendUnescaped(std::string_view text, std::string& out) {
    for (std::size_t at = 0;;) {
        const std::size_t escape = text.find("_x", at);
        const auto isHex = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        };
        if (escape == std::string_view::npos || escape + 7 > text.size()) {
            out.append(text.substr(at));
            return;
        }
        const std::string_view hex = text.substr(escape + 2, 4);
        if (text[escape + 6] != '_' || !std::all_of(hex.begin(), hex.end(), isHex)) {
            out.append(text.substr(at, escape + 1 - at));
            at = escape + 1;
            continue;
        }
        out.append(text.substr(at, escape - at));
        const auto c = static_cast<char32_t>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
        // Half a surrogate pair is no character of its own.
        appendUtf8(c >= 0xD800 && c <= 0xDFFF ? U'\uFFFD' : c, out);
        at = escape + 7;
    }
}

bool readStringItem(XmlReader& xml, std::string& out, std::string& text, std::string& piece) {
    using Token = XmlReader::Token;
    text.clear();
    std::size_t depth = 1;
    std::size_t guide = 0;  // inside <rPh>
    bool inText = false;
    bool keepSpaces = false;
    for (;;) {
        // Most items are one <t> of plain text, read at once.
        if (guide == 0 && !inText) {
            if (const std::optional<std::string_view> plain = xml.plainElement("t")) {
                text += trimmedXmlSpace(*plain);
                continue;
            }
        }
        const Token token = xml.next();
        if (token == Token::failed || token == Token::done) {
            return false;
        }
        if (token == Token::start) {
            ++depth;
            if (xml.name() == "rPh") {
                ++guide;
            } else if (xml.name() == "t" && guide == 0) {
                inText = true;
                keepSpaces = xml.attribute("space") == "preserve";
                piece.clear();
            }
        } else if (token == Token::end) {
            if (--depth == 0) {
                appendUnescaped(text, out);
                return true;
            }
            if (xml.name() == "rPh") {
                --guide;
            } else if (xml.name() == "t" && inText) {
                inText = false;
                text += keepSpaces ? std::string_view(piece) : trimmedXmlSpace(piece);
            }
        } else if (inText) {
            piece += xml.text();
        }
    }
}

namespace {

// The bytes a name may hold, read by hand: all but those that end a name in a tag.
constexpr std::array<bool, 256> nameBytes = [] {
    std::array<bool, 256> table{};
    table.fill(true);
    for (const char c : {' ', '\t', '\r', '\n', '/', '>', '=', '<', '"', '\''}) {
        table[static_cast<unsigned char>(c)] = false;
    }
    return table;
}();

// The bytes a value read by hand may hold: all but its closing mark, a < that may not stand
// there, and what needs resolving.
constexpr std::array<bool, 256> valueBytes = [] {
    std::array<bool, 256> table{};
    table.fill(true);
    for (const char c : {'"', '<', '&', '\t', '\r', '\n'}) {
        table[static_cast<unsigned char>(c)] = false;
    }
    return table;
}();

// Whether text, from at, which is within it, goes on with the bytes of what, a literal: of a
// size known as it is compiled, compared byte by byte with no loop. (Loaded as one word, the
// bytes of the text wait for the stores of the literal's halves.)
template <std::size_t size>
bool goesOn(std::string_view text, std::size_t at, const char (&what)[size]) {
    constexpr std::size_t length = size - 1;
    if (text.size() - at < length) {
        return false;
    }
    const char* const bytes = text.data() + at;
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
        return ((bytes[i] == what[i]) && ...);
    }
    (std::make_index_sequence<length>());
}

// Reads from at the attributes of a tag written plainly, each one space, its name, = and its
// value in double quotation marks with nothing to resolve, and hands take each one's name
// without its prefix and its value; leaves at on what follows them. false at one that is not
// so plain.
template <typename Take>
bool readPlainAttributes(std::string_view text, std::size_t& at, Take take) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    while (at < text.size() && text[at] == ' ') {
        const std::size_t nameBegin = at + 1;
        std::size_t localBegin = nameBegin;
        std::size_t i = nameBegin + 1;
        // Most names are of one letter, as r, t and s are: then no loop.
        if (!(text.size() - at >= 4 && text[at + 2] == '=' && text[at + 3] == '"' &&
              nameBytes[byte(at + 1)] && text[at + 1] != ':')) {
            for (i = nameBegin; i < text.size() && nameBytes[byte(i)]; ++i) {
                if (text[i] == ':' && localBegin == nameBegin) {
                    localBegin = i + 1;
                }
            }
            if (i == nameBegin || !goesOn(text, i, "=\"")) {
                return false;
            }
        }
        const std::size_t valueBegin = i + 2;
        std::size_t close = valueBegin;
        while (close < text.size() && valueBytes[byte(close)]) {
            ++close;
        }
        if (close == text.size() || text[close] != '"') {
            return false;
        }
        take(text.substr(localBegin, i - localBegin), text.substr(valueBegin, close - valueBegin));
        at = close + 1;
    }
    return true;
}

// The first value of an attribute of that name is the one the reader gives.
void keepFirst(std::optional<std::string_view>& kept, std::string_view value) {
    if (!kept) {
        kept = value;
    }
}

}  // namespace

std::size_t readPlainRow(std::string_view text, PlainRow& row) {
    row.number.reset();
    row.size = 0;
    std::size_t at = 4;
    if (!text.starts_with("<row") ||
        !readPlainAttributes(text, at, [&](std::string_view name, std::string_view value) {
            if (name.size() == 1 && name[0] == 'r') {
                keepFirst(row.number, value);
            }
        })) {
        return 0;
    }
    if (goesOn(text, at, "/>")) {
        return at + 2;
    }
    if (!goesOn(text, at, ">")) {
        return 0;
    }
    ++at;
    for (;;) {
        if (goesOn(text, at, "</row>")) {
            return at + 6;
        }
        if (!goesOn(text, at, "<c")) {
            return 0;
        }
        at += 2;
        if (row.size == row.room.size()) {
            row.room.emplace_back();
        }
        PlainCell& cell = row.room[row.size++];
        cell.reference.reset();
        cell.type.reset();
        cell.style.reset();
        cell.value = {};
        if (!readPlainAttributes(text, at, [&](std::string_view name, std::string_view value) {
                // The names that count are of one letter.
                if (name.size() != 1) {
                    return;
                }
                if (name[0] == 'r') {
                    keepFirst(cell.reference, value);
                } else if (name[0] == 't') {
                    keepFirst(cell.type, value);
                } else if (name[0] == 's') {
                    keepFirst(cell.style, value);
                }
            })) {
            return 0;
        }
        if (goesOn(text, at, "/>")) {
            at += 2;
            continue;
        }
        if (!goesOn(text, at, ">")) {
            return 0;
        }
        ++at;
        if (goesOn(text, at, "<v>")) {
            at += 3;
            const std::size_t stop = findTextStop(text, at);
            if (!goesOn(text, stop, "</v>")) {
                return 0;
            }
            cell.value = text.substr(at, stop - at);
            at = stop + 4;
        }
        if (!goesOn(text, at, "</c>")) {
            return 0;
        }
        at += 4;
    }
}

std::size_t readPlainItem(std::string_view text, std::string& out, std::string& room) {
    constexpr std::string_view plain = "<si><t>";
    constexpr std::string_view keepingSpaces = "<si><t xml:space=\"preserve\">";
    constexpr char end[] = "</t></si>";
    const bool keep = text.starts_with(keepingSpaces);
    if (!keep && !text.starts_with(plain)) {
        return 0;
    }
    const std::size_t begin = keep ? keepingSpaces.size() : plain.size();
    std::size_t stop = findTextStop(text, begin);
    const bool resolved = stop < text.size() && text[stop] != '<';
    while (stop < text.size() && text[stop] != '<') {
        ++stop;
    }
    if (!goesOn(text, stop, end)) {
        return 0;
    }
    std::string_view content = text.substr(begin, stop - begin);
    if (resolved) {
        room.clear();
        if (!decodeXmlText(content, false, room)) {
            return 0;
        }
        content = room;
    }
    appendUnescaped(keep ? content : trimmedXmlSpace(content), out);
    return stop + sizeof end - 1;
}

}  // namespace ce
