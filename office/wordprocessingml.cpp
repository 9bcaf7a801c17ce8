// Word's documents, .docx: the paragraphs of the document part's body and the rows of its
// tables, as Word shows their text.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "office/formats.h"

namespace ce {

namespace {

using Token = XmlReader::Token;

// Elements whose text is not the document's: deleted and moved-away text, field codes,
// drawings and text boxes (whose paragraphs stand apart), alternative content, and the
// properties of paragraphs and runs (whose <w:tab>s are tab stops).
constexpr std::array<std::string_view, 10> hidden = {
    "del",  "moveFrom", "instrText",        "delText", "drawing",
    "pict", "object",   "AlternateContent", "pPr",     "rPr"};

bool isHidden(std::string_view name) {
    return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

}  // namespace

std::optional<OfficeDocument> readWordDocument(Package& package, const std::string& part) {
    const std::optional<std::string> content = package.part(part);
    if (!content) {
        return package.fail(OfficeProblem::damaged, part + " is missing");
    }
    OfficeDocument document;
    document.format = OfficeFormat::word;
    DocumentRows rows(document);
    std::size_t hiddenDepth = 0;
    bool inText = false;
    bool keepSpaces = false;
    std::string piece;
    std::uint32_t span = 1;  // of the cell open
    XmlReader xml(*content);
    for (Token token = xml.next(); token != Token::done; token = xml.next()) {
        if (token == Token::failed) {
            return package.damaged(part, xml);
        }
        const std::string_view name = xml.name();
        if (hiddenDepth > 0) {
            // Inside hidden content only its nesting counts.
            if (token == Token::start && isHidden(name)) {
                ++hiddenDepth;
            } else if (token == Token::end && isHidden(name)) {
                --hiddenDepth;
            }
            continue;
        }
        if (token == Token::text) {
            if (inText) {
                piece += xml.text();
            }
            continue;
        }
        if (token == Token::start) {
            if (isHidden(name)) {
                ++hiddenDepth;
            } else if (name == "p") {
                rows.startParagraph();
            } else if (name == "tbl") {
                rows.startTable();
            } else if (name == "tr") {
                rows.startRow();
            } else if (name == "tc") {
                rows.startCell();
                span = 1;
            } else if (name == "gridSpan") {
                span = static_cast<std::uint32_t>(
                    std::clamp<std::uint64_t>(xml.number("val", 1), 1, maxSheetColumns));
            } else if (rows.inParagraph()) {
                if (name == "t") {
                    inText = true;
                    keepSpaces = xml.attribute("space") == "preserve";
                    piece.clear();
                } else if (name == "tab" || name == "ptab") {
                    rows.text() += '\t';
                } else if (name == "br" || name == "cr") {
                    rows.text() += '\n';
                } else if (name == "noBreakHyphen") {
                    rows.text() += "\u2011";
                } else if (name == "softHyphen") {
                    rows.text() += "\u00AD";
                }
            }
            continue;
        }
        // The end of an element.
        if (name == "t" && inText) {
            inText = false;
            rows.text() += keepSpaces ? std::string_view(piece) : trimmedXmlSpace(piece);
        } else if (name == "p") {
            if (!rows.endParagraph(package)) {
                return std::nullopt;
            }
        } else if (name == "tc") {
            rows.endCell(1, span);
        } else if (name == "tr") {
            if (!rows.endRow(package)) {
                return std::nullopt;
            }
        } else if (name == "tbl") {
            rows.endTable();
        }
    }
    rows.finish();
    return document;
}

}  // namespace ce
