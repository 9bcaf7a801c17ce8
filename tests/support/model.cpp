/*
 * Encodes a list the plain way, as a reference to compare with: text is split into lines, each
 * character becomes one code byte, and a header with the total size and the number of names goes
 * in front.
 */
#include "support/model.h"

namespace ce::test {

int modelCode(char16_t c) {
    if (c == u'\n')
        return 3;
    if (c == u'\r')
        return 2;
    if (c >= u'0' && c <= u'9')
        return "\x0A\x0B\x0D\x0E\x0F\x10\x11\x12\x1D\x14"[c - u'0'];
    const std::u16string_view punctuation = u"\"- ',.()";
    // The place in the string gives the code: a space, at 2, is 72.
    if (const auto at = punctuation.find(c); at != std::u16string_view::npos)
        return 70 + int(at);
    const std::u16string_view letters = u"אבגדהוזחטיכלמנסעפצקרשת";
    if (const auto at = letters.find(c); at != std::u16string_view::npos)
        return 30 + int(at);
    const std::u16string_view finals = u"ךםןףץ";
    if (const auto at = finals.find(c); at != std::u16string_view::npos)
        return 52 + int(at);
    return 255;
}

std::vector<std::u16string> modelNonEmptyLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::u16string line;
    for (char16_t c : text) {
        if (c == u'\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else if (c != u'\r') {
            // A carriage return is dropped without ending the line, so a line of nothing else
            // counts as empty.
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::optional<std::string> modelContractsFile(std::u16string_view text) {
    std::string body;
    int count = 0;
    for (const std::u16string& line : modelNonEmptyLines(text)) {
        // line[0] exists because empty lines were left out.
        const bool data = line[0] >= u'0' && line[0] <= u'9';
        if (data && count == 0)
            return std::nullopt;
        if (!data) {
            if (count > 0)
                body += '\x01';
            ++count;
        }
        for (char16_t c : line)
            body += char(modelCode(c));
        body += '\x00';
    }
    if (count > 0)
        body += '\x01';
    // The header's 8 bytes count too: 2 letters, 4 of size and 2 of count, low byte first. One
    // name of one letter gives a body of 3 and a size of 11.
    const std::size_t size = 8 + body.size();
    std::string file = "pb";
    for (int shift = 0; shift < 32; shift += 8)
        file += char(size >> shift & 0xFF);
    file += char(count & 0xFF);
    file += char(count >> 8 & 0xFF);
    return file + body;
}

}  // namespace ce::test
