/*
 * Checks the office and XML readers against themselves on input of any shape, and answers with a
 * description of the first disagreement, or nothing. The same bytes are read as a file, as the
 * parts of a package built around them, and as bare XML. Each reading is done in more than one
 * way, such as rows kept or handed on, a document whole or in small pieces, a row by hand or by
 * tokens, and the results must agree. Beyond that, the rows, cells and line places of a successful
 * reading must keep their order. A file that is refused is no failure here, provided the refusal
 * is consistent.
 */
#include "support/office_check.h"

#include <algorithm>
#include <span>
#include <vector>

#include "office/office_file.h"
#include "office/spreadsheet_xml.h"
#include "office/xml.h"
#include "reading/list_text.h"
#include "reading/office_list.h"
#include "support/zip_writer.h"

namespace ce::test {

namespace {

// With both ends given, std::equal also answers false for lists of different lengths, so no size
// check is needed first.
bool samePieces(const std::vector<CellPiece>& a, const std::vector<CellPiece>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CellPiece& x, const CellPiece& y) {
                          return x.begin == y.begin && x.row == y.row && x.column == y.column &&
                                 x.offset == y.offset;
                      });
}

// The rows handed on as they are read make what the rows kept make, or come out of order.
std::optional<std::string> checkHandedOn(std::span<const unsigned char> file,
                                         const OfficeReading& kept) {
    OfficeLines lines;
    const std::optional<OfficeReading> reading = readOfficeFile(file, lines);
    // Without a reading there is nothing to hold against the kept rows, so this is not a
    // disagreement.
    if (!reading) {
        return std::nullopt;
    }
    if (reading->problem != kept.problem || reading->detail != kept.detail) {
        return "handed on, another problem: " + reading->detail;
    }
    // Both readings found the same problem, so there are no lines to compare.
    if (reading->problem != OfficeProblem::none) {
        return std::nullopt;
    }
    // The list is reached by two roads: here from lines that took in the rows during the reading,
    // below from the document that kept its rows.
    const OfficeList list = lines.finish(reading->document);
    const OfficeList expected = officeList(kept.document);
    if (list.text != expected.text || list.lineStarts != expected.lineStarts ||
        !samePieces(list.pieces, expected.pieces) || list.notes != expected.notes ||
        list.sheet != expected.sheet || list.format != expected.format) {
        return "handed on, other lines";
    }
    // The lines handed on while the rows come are the list's, unless the first row turns out
    // to be other than it was taken for; their places are kept all the same.
    OfficeLines handing;
    std::u32string handed;
    handing.handOn([&](std::u32string_view text) { handed += text; });
    // The result can be dropped: the same bytes were read just above without a problem. This
    // reading is made for what it feeds to handing.
    static_cast<void>(readOfficeFile(file, handing));
    const OfficeList placed = handing.finish(reading->document);
    std::u32string text;
    // The handler was given UTF-32 and the list holds UTF-16, so the list's text is converted
    // before the two are compared.
    appendFromUtf16(list.text, text);
    // Text already handed on must not be kept as well, so placed.text has to be empty, while the
    // line starts, pieces and notes are still complete. When handedAmiss says the first row was
    // taken wrongly, the comparison does not apply.
    if (!handing.handedAmiss() &&
        (handed != text || !placed.text.empty() || placed.lineStarts != list.lineStarts ||
         !samePieces(placed.pieces, list.pieces) || placed.notes != list.notes)) {
        return "handed on as read, other lines";
    }
    return std::nullopt;
}

std::optional<std::string> checkReading(const std::string& bytes) {
    const std::span<const unsigned char> file{reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size()};
    const OfficeReading reading = readOfficeFile(file);
    if (auto broken = checkHandedOn(file, reading)) {
        return broken;
    }
    if (reading.problem != OfficeProblem::none) {
        // A refusal has to say why, except for a file of another format, which may come without a
        // detail.
        if (reading.detail.empty() && reading.problem != OfficeProblem::otherFormat) {
            return "a problem without a detail";
        }
        // A caller must not find half a document beside a problem.
        if (!reading.document.rows.empty()) {
            return "a problem, and rows";
        }
        return std::nullopt;
    }
    // The lines made of the rows: a place for each, its pieces in order.
    const OfficeList list = officeList(reading.document);
    std::size_t lines = 0;
    // The search goes on 2 past each match, the length of the line end, so each line end counts
    // once.
    for (std::size_t at = list.text.find(u"\r\n"); at != std::u16string::npos;
         at = list.text.find(u"\r\n", at + 2)) {
        ++lines;
    }
    if (lines != list.lineStarts.size()) {
        return std::to_string(lines) + " lines made, with pieces for " +
               std::to_string(list.lineStarts.size());
    }
    for (std::size_t line = 0; line < lines; ++line) {
        // A line's pieces run up to the next line's first, and the last line's to the end of the
        // list. With starts 0 and 2 and 5 pieces, the first line has pieces 0 and 1, the second 2
        // to 4.
        const std::size_t end = line + 1 < lines ? list.lineStarts[line + 1] : list.pieces.size();
        // Equal starts mean a line without pieces; starts that go down are caught here as well.
        if (list.lineStarts[line] >= end) {
            return "line " + std::to_string(line + 1) + " has no piece";
        }
        // Starts at the line's second piece, since each is compared with the one before it. Two
        // pieces beginning at the same character are refused too.
        for (std::size_t piece = list.lineStarts[line] + 1; piece < end; ++piece) {
            if (list.pieces[piece].begin <= list.pieces[piece - 1].begin) {
                return "the pieces of line " + std::to_string(line + 1) + " out of order";
            }
        }
        // officePlace is asked with lines and characters counted from 1, hence line + 1 and 1.
        if (officePlace(list, line + 1, 1).empty()) {
            return "no place for line " + std::to_string(line + 1);
        }
    }
    // Starting from 0 makes a first row numbered 0 fail, as row numbers must rise strictly from 1
    // or more.
    std::uint32_t last = 0;
    for (const OfficeRow& row : reading.document.rows) {
        if (row.number <= last) {
            return "row " + std::to_string(row.number) + " after row " + std::to_string(last);
        }
        last = row.number;
        if (row.cells.empty()) {
            return "row " + std::to_string(row.number) + " has no cells";
        }
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            if (row.cells[i].text.empty()) {
                return "an empty cell in row " + std::to_string(row.number);
            }
            // Columns count from 0, so maxSheetColumns itself is already outside. The first cell
            // has none before it to compare with, and a repeated column is out of order like a
            // falling one.
            if (row.cells[i].column >= maxSheetColumns ||
                (i > 0 && row.cells[i].column <= row.cells[i - 1].column)) {
                return "cells out of order in row " + std::to_string(row.number);
            }
        }
    }
    return std::nullopt;
}

// The parts input describes, each ended by a line "--".
std::vector<std::string> partsOf(std::string_view input) {
    std::vector<std::string> parts;
    while (!input.empty()) {
        // Cuts at the separator and skips its 4 bytes, so "a", the separator and "b" give the
        // parts "a" and "b". Without a separator the rest is one part.
        const std::size_t end = input.find("\n--\n");
        parts.emplace_back(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 4);
    }
    // Padded with empty parts to at least 4, because checkOfficeReading takes parts 0 to 3 without
    // looking at the count.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    return parts;
}

// A document handed on a few bytes at a time.
class Pieces : public XmlSource {
  public:
    // Holds a view, so the document's bytes must outlive this source.
    Pieces(std::string_view document, std::size_t step) : rest_(document), step_(step) {}

    // Hands over the smallest of the room offered, the step and what is left, and reports the end
    // together with the last bytes rather than on a further call. With step 2 and room enough, 5
    // bytes come as 2, 2 and 1, the last with Piece::end.
    Piece read(std::string& text, std::size_t room) override {
        const std::size_t piece = std::min({room, step_, rest_.size()});
        text.append(rest_.substr(0, piece));
        rest_.remove_prefix(piece);
        return rest_.empty() ? Piece::end : Piece::more;
    }

  private:
    std::string_view rest_;
    std::size_t step_;
};

// The tokens a reader reads, one a line, and how it ends.
// The tokens of xml, one a line. With plain, each <t> and <v> that plainElement reads whole
// is written as the three tokens it stands for.
std::string tokensOf(XmlReader& xml, bool plain = false) {
    std::string tokens;
    const auto next = [&] {
        // Repeats until neither name matches, as several plain elements may follow one another.
        // Without plain the loop is not entered, and the tokens come from next alone.
        for (bool found = plain; found;) {
            found = false;
            for (const std::string_view local : {"t", "v"}) {
                if (const std::optional<std::string_view> text = xml.plainElement(local)) {
                    const std::string name(local);
                    tokens += "0 " + name + " -\n";
                    // An empty element gets no text line, so that it matches a start followed at
                    // once by an end. The dash is what the loop below writes where there is no
                    // attribute r.
                    tokens += text->empty() ? "" : "2 " + std::string(*text) + " -\n";
                    tokens += "1 " + name + " -\n";
                    found = true;
                }
            }
        }
        return xml.next();
    };
    for (XmlReader::Token token = next();; token = next()) {
        tokens += std::to_string(static_cast<int>(token)) + " ";
        if (token == XmlReader::Token::done) {
            return tokens;
        }
        if (token == XmlReader::Token::failed) {
            // The reason for the failure is part of the result, so two readings must also fail
            // alike to be equal.
            return tokens + xml.failure();
        }
        tokens += std::string(token == XmlReader::Token::text ? xml.text() : xml.name()) + " " +
                  std::string(xml.attribute("r").value_or("-")) + "\n";
    }
}

}  // namespace

std::optional<std::string> checkXmlPieces(std::string_view document) {
    XmlReader whole(document);
    const std::string expected = tokensOf(whole);
    // A document that is not UTF-8 is found so as it comes, after the tokens before.
    constexpr std::string_view notUtf8 = "4 not UTF-8";
    for (const bool plain : {false, true}) {
        const std::string kind = plain ? ", its plain elements whole" : "";
        XmlReader again(document);
        if (tokensOf(again, plain) != expected) {
            return "read whole" + kind + ", other tokens";
        }
        // Small steps make the pieces end inside names, tags and characters of several bytes; with
        // a step of 1 there is a break after each byte.
        for (const std::size_t piece : {1, 2, 3, 5, 8, 13}) {
            Pieces pieces(document, piece);
            XmlReader xml(pieces, piece);
            const std::string tokens = tokensOf(xml, plain);
            // Read whole, such a document gives the failure alone. In pieces, tokens before the
            // bad byte may already be out, so only the ending has to match; in other cases the
            // tokens must be equal throughout.
            if (expected == notUtf8 ? !tokens.ends_with(notUtf8) : tokens != expected) {
                return "read " + std::to_string(piece) + " bytes at a time" + kind +
                       ", other tokens";
            }
        }
    }
    return std::nullopt;
}

namespace {

// Whether the reader's next token is a start or an end of name, a start with those values of
// the attributes r, t and s.
bool nextIs(XmlReader& xml, XmlReader::Token token, std::string_view name,
            std::optional<std::string_view> r = std::nullopt,
            std::optional<std::string_view> t = std::nullopt,
            std::optional<std::string_view> s = std::nullopt) {
    // next must come first, since the name and attributes belong to the token it reads. An
    // attribute left at its default has to be absent, not merely ignored.
    return xml.next() == token && xml.name() == name && xml.attribute("r") == r &&
           xml.attribute("t") == t && xml.attribute("s") == s;
}

// The row read by hand at the start of text against the reader's tokens of the same bytes.
std::optional<std::string> checkPlainRow(std::string_view text) {
    PlainRow row;
    // The length is how many bytes the row took up, and 0 means it was not one to read by hand,
    // which is no fault.
    const std::size_t length = readPlainRow(text, row);
    // The reader hands nothing to read by hand of what is not UTF-8.
    if (length == 0 || !isUtf8(text.substr(0, length))) {
        return std::nullopt;
    }
    // Cut to the bytes the row claimed and put inside one root element. If the length were too
    // short or too long, the tokens up to done would not fit.
    const std::string document = "<x>" + std::string(text.substr(0, length)) + "</x>";
    XmlReader xml(document);
    using Token = XmlReader::Token;
    if (!nextIs(xml, Token::start, "x") || !nextIs(xml, Token::start, "row", row.number)) {
        return "a row read by hand, another start";
    }
    for (const PlainCell& cell : row.cells()) {
        if (!nextIs(xml, Token::start, "c", cell.reference, cell.type, cell.style)) {
            return "a cell read by hand, another start";
        }
        XmlReader::Token token = xml.next();
        // The value element is optional: a cell without one goes straight to its end.
        if (token == Token::start) {
            if (xml.name() != "v") {
                return "a cell read by hand, another element in it";
            }
            std::string value;
            // The reader may give one value as several text tokens, so they are joined before the
            // comparison.
            while ((token = xml.next()) == Token::text) {
                value += xml.text();
            }
            if (value != cell.value || token != Token::end) {
                return "a cell's value read by hand, another";
            }
            // The end just seen was that of v; the next token has to be the cell's own.
            token = xml.next();
        }
        if (token != Token::end || xml.name() != "c") {
            return "a cell read by hand, another end";
        }
    }
    if (!nextIs(xml, Token::end, "row") || !nextIs(xml, Token::end, "x") ||
        xml.next() != Token::done) {
        return "a row read by hand, another end";
    }
    return std::nullopt;
}

// The string item read by hand at the start of text against the reader's reading of it.
std::optional<std::string> checkPlainItem(std::string_view text) {
    // Begins with a text of its own, as does read below, so that a reading that adds to the text
    // and one that replaces it would differ.
    std::string item = "kept";
    std::string room;
    const std::size_t length = readPlainItem(text, item, room);
    if (length == 0) {
        // An item that is not read by hand must leave the text as it was, so that a caller can
        // fall back on the other reader.
        return item == "kept" ? std::nullopt : std::optional<std::string>("a text left");
    }
    if (!isUtf8(text.substr(0, length))) {
        return std::nullopt;
    }
    const std::string document = "<x>" + std::string(text.substr(0, length)) + "</x>";
    XmlReader xml(document);
    std::string read = "kept";
    std::string piece;
    using Token = XmlReader::Token;
    // The order matters: the start of si is taken here, readStringItem must then read through its
    // end, and so the next token is the end of x.
    if (!nextIs(xml, Token::start, "x") || !nextIs(xml, Token::start, "si") ||
        !readStringItem(xml, read, room, piece) || !nextIs(xml, Token::end, "x") ||
        xml.next() != Token::done) {
        return "an item read by hand, other tokens";
    }
    if (read != item) {
        return "an item read by hand, another text";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkPlainReading(std::string_view document) {
    // Tries each < in the document as a possible start, with the text running on to the document's
    // end; places where neither reader applies pass without a finding.
    for (std::size_t at = document.find('<'); at != std::string_view::npos;
         at = document.find('<', at + 1)) {
        const std::string_view text = document.substr(at);
        if (auto broken = checkPlainRow(text)) {
            return broken;
        }
        if (auto broken = checkPlainItem(text)) {
            return broken;
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkOfficeReading(std::string_view input) {
    if (auto broken = checkReading(std::string(input))) {
        return "as a file: " + *broken;
    }
    if (!input.empty()) {
        const std::vector<std::string> parts = partsOf(input.substr(1));
        std::vector<ZipEntry> entries;
        // The first byte picks the kind of package and the rest gives its parts: "a" is 97,
        // leaving 1, so a Word file is built from the first part. The cast keeps bytes from 80 up
        // from giving negative remainders, which would all go to the default.
        switch (static_cast<unsigned char>(input[0]) % 3) {
            case 0:
                entries = workbookEntries(parts[0], parts[1], parts[2], parts[3]);
                break;
            case 1:
                entries = wordEntries(parts[0]);
                break;
            default:
                entries = openDocumentEntries(parts[0], parts[1]);
                break;
        }
        if (auto broken = checkReading(zipOf(entries))) {
            return "as parts: " + *broken;
        }
    }
    if (auto broken = checkXmlPieces(input)) {
        return "as XML: " + *broken;
    }
    if (auto broken = checkPlainReading(input)) {
        return "as XML read by hand: " + *broken;
    }
    // The XML reader alone: its ends match its starts, and it ends.
    XmlReader xml(input);
    std::size_t open = 0;
    for (XmlReader::Token token = xml.next();
         token != XmlReader::Token::done && token != XmlReader::Token::failed; token = xml.next()) {
        if (token == XmlReader::Token::start) {
            // Counts the elements open at this point; an end met at 0 returns before the lowered
            // count is used again.
            ++open;
        } else if (token == XmlReader::Token::end && open-- == 0) {
            return "an end without a start";
        }
    }
    return std::nullopt;
}

}  // namespace ce::test
