// An Office file as a contracts list: the rows of its sheet, or the paragraphs and table rows of
// its document, made lines as --fix --columns makes the rows of a sheet saved as text, and where
// in the file each line comes from, so that a finding names its cell or paragraph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office/office_file.h"

namespace ce {

// A piece of a line that comes from one cell: where it begins in the line, and in the cell.
struct CellPiece {
    std::uint64_t begin = 0;  // from 0, in characters
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::uint64_t offset = 0;  // where the piece begins in the cell's text, from 0
};

struct OfficeList {
    OfficeFormat format = OfficeFormat::excel;
    std::string sheet;    // the sheet's name, empty for a document
    std::u32string text;  // the lines, each ended by CR LF
    // The pieces of every line, line by line, each line's by where they begin in it; the
    // pieces of line n (from 1) start at lineStarts[n - 1].
    std::vector<CellPiece> pieces;
    std::vector<std::size_t> lineStarts;
    // What a person should know: the first row left out as a header, at its place, as the
    // form of contract-check's catalog that says it.
    std::vector<std::pair<std::string, std::string_view>> notes;  // place, form
};

// The lines of document: each row as --fix --columns writes a sheet's row (its first cell the
// name line, each further cell that begins with a digit a data line, the text of the others
// on the name line, each line of a cell a piece of its own), an empty row an empty line, and
// a first row that is a header left out.
OfficeList officeList(const OfficeDocument& document);

// Where the character at line and column (both from 1) of the list's text is in the file:
// "חוזים!B12" in a sheet, "paragraph 14:3" in a document.
std::string officePlace(const OfficeList& list, std::uint64_t line, std::uint64_t column);

}  // namespace ce
