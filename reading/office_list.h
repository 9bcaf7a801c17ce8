// An Office file as a contracts list: the rows of its sheet, or the paragraphs and table rows of
// its document, made lines as --fix --columns makes the rows of a sheet saved as text, and where
// in the file each line comes from, so that a finding names its cell or paragraph.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office/office_file.h"

namespace ce {

// A piece of a line that comes from one cell: where it begins in the line, and in the cell.
// Of four bytes each, as a line and a cell come from a part of at most maxMemberSize bytes: a
// sheet's pieces are as many as its cells, and made on the thread that makes its lines.
struct CellPiece {
    std::uint32_t begin = 0;  // from 0, in characters
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::uint32_t offset = 0;  // where the piece begins in the cell's text, from 0
};

struct OfficeList {
    OfficeFormat format = OfficeFormat::excel;
    std::string sheet;    // the sheet's name, empty for a document
    std::u16string text;  // the lines, each ended by CR LF, in UTF-16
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

// The lines officeList makes, made of the rows as they come.
class OfficeLines : public OfficeRows {
  public:
    // Makes room for the lines, of 16-bit units in all.
    void reserve(std::size_t units) { list_.text.reserve(units); }
    void expect(std::uint64_t sheetBytes) override;
    void add(const OfficeRow& row) override;

    // Hands the lines on to take while rows are still added, a stretch of whole rows at a
    // time, as soon as the stretch is sure to be the list's: the rows above once the first
    // row is known to be a header or not, as the rows below it tell with the sheet as wide
    // as it is so far. The last stretch goes at finish. Lines handed on are not kept: the
    // list that finish gives has their pieces, and no text.
    void handOn(std::function<void(std::u32string_view text)> take) { take_ = std::move(take); }

    // After the last row: the list, of a file of document's format and sheet, whose rows
    // are those added.
    OfficeList finish(const OfficeDocument& document);

    // After finish: whether the lines handed on are not the list's, as a row wider than
    // those above it, further down, showed the first row not to be what it was taken for;
    // the list's text is then to be made again from the rows.
    bool handedAmiss() const { return handedAmiss_; }

  private:
    // Where the list has come to.
    struct Place {
        std::size_t text = 0;
        std::size_t pieces = 0;
        std::size_t lines = 0;
    };
    Place here() const;
    // Appends text to the lines: to the list's, or to those to hand on.
    void appendLineText(std::u32string_view text);
    // Ends a line of the list: its text and its pieces.
    void endLine(std::u32string_view line, const CellPiece* pieces, std::size_t count);
    // Whether the first row is a header, as the first rows tell with the sheet as wide as the
    // widest row added.
    bool firstRowIsHeader() const;
    // Hands on the lines made since the last stretch handed on, when they come to atLeast
    // units; the first time, once it is known whether the first row is a header.
    void handOnLines(std::size_t atLeast);

    OfficeList list_;
    std::uint32_t lastRow_ = 0;
    std::size_t width_ = 1;  // the most cells a row has, the empty ones before the last too
    // The first rows, which tell whether the first is a header, and where its lines begin
    // and end.
    std::vector<OfficeRow> head_;
    Place header_;
    Place headerEnd_;
    // Room for a row's first line and its data lines, the first line's pieces, and the piece
    // of each data line, kept from one row to the next.
    std::u32string first_;
    std::u32string dataLines_;  // one after another, each ended as a line of the list
    std::vector<CellPiece> joined_;
    std::vector<CellPiece> below_;
    // The lines handed on: up to handed_ of the text, the header's left out once the first
    // row is taken for one.
    std::function<void(std::u32string_view)> take_;
    // The lines made since the last stretch handed on: they go on as they are, and the list's
    // text in UTF-16 is not made of them.
    std::u32string handing_;
    std::size_t handed_ = 0;
    bool headerTold_ = false;  // whether the first row has been taken for a header or not
    bool takenForHeader_ = false;
    bool handedAmiss_ = false;
};

// Where the character at line and column (both from 1) of the list's text is in the file:
// "חוזים!B12" in a sheet, "paragraph 14:3" in a document.
std::string officePlace(const OfficeList& list, std::uint64_t line, std::uint64_t column);

// Whether a file of format is a document (Word, Writer), whose places are paragraphs.
bool isDocument(OfficeFormat format);

}  // namespace ce
