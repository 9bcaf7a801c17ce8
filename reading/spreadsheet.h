// Lists that Excel saved as CSV: rows of cells, separated by commas, semicolons or tabs, a
// cell that holds a separator or a quotation mark quoted, and a quotation mark in it doubled.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/char_table.h"
#include "reading/list_text.h"

namespace ce {

inline constexpr char32_t cellSeparators[] = {U';', U'\t', U','};

// Whether line is one cell quoted as Excel writes it: "..." with every " inside doubled, and
// what it holds not such a cell again.
bool isQuotedCell(std::u32string_view line);

// The cells of row, separated by separator, each without its quotation marks; nothing when
// its quotation marks are not as Excel writes them. starts, when given, gets where each begins.
std::optional<std::vector<std::u32string>> cellsOf(std::u32string_view row, char32_t separator,
                                                   std::vector<std::size_t>* starts = nullptr);

// The text of line, a quoted cell.
std::u32string unquoted(std::u32string_view line);

// The separator of a row, the one it has most of outside quotation marks; nothing for none.
std::optional<char32_t> separatorOf(std::u32string_view row);

// Whether a tab between before and after stands between a name and a number, as two cells
// copied from a sheet: before holds a name (beyond spaces and tabs, no digit first), and a
// digit follows the tab.
bool isTabBeforeNumber(std::u32string_view before, std::u32string_view after);

// The name of separator for a message: "semicolons".
std::string_view separatorName(char32_t separator);

// Excel holds at most this many characters in a cell.
inline constexpr std::size_t maxCellLength = 32767;

// Whether a quoted cell may open in line: a quotation mark begins it, or follows a separator.
// Masks and no branch, so that the compiler widens the loop: most lines have neither.
inline bool mayOpenCell(std::u32string_view line) {
    if (line.empty()) {
        return false;
    }
    const char32_t* c = line.data();
    unsigned opens = c[0] == U'"';
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char32_t before = c[i - 1];
        const unsigned quote = c[i] == U'"' ? ~0U : 0U;
        opens |= quote & ((before == U';' ? ~0U : 0U) | (before == U'\t' ? ~0U : 0U) |
                          (before == U',' ? ~0U : 0U));
    }
    return opens != 0;
}

// Whether line is plain, as most lines of a list are: each character in the table, no space
// at either end, and no quotation mark that opens a cell (at the start, or after a comma: the
// other separators are outside the table). No check finds anything in such a line of its own
// but the shape of its words, and no repair changes it. The codes of its characters are ORed
// in one pass without branches: the table's are all below 0x80, and unmappedCode is not.
inline bool isPlainLine(std::u32string_view line) {
    static_assert(std::all_of(charTable.begin(), charTable.end(),
                              [](const CharCode& row) { return row.code < 0x80; }) &&
                      unmappedCode >= 0x80 && codeOf(u'\uFFFF') == unmappedCode,
                  "the table's codes ORed tell an unmapped character, and one past the 16 bits "
                  "reads as U+FFFF");
    if (line.empty() || line.front() == U' ' || line.back() == U' ' || line.front() == U'"') {
        return false;
    }
    Code codes = 0;
    for (const char32_t c : line) {
        codes |= codeOf(static_cast<char16_t>(std::min<char32_t>(c, 0xFFFF)));
    }
    return codes < 0x80 && line.find(U",\"") == std::u32string_view::npos;
}

// Where a row of a sheet ends, as CSV reads it: at the end of its line, unless a quoted cell,
// which opens at the start of the row or after a separator, goes on past the line break to its
// closing quotation mark. A row goes on so for at most maxCellLength characters; past that, or
// at the end of the list, its lines are rows of their own.
class RowEnds {
  public:
    enum class After { rowEnds, rowGoesOn, tooLong };

    // Reads the next line: the first of a row, or the next one of a row that goes on.
    After add(std::u32string_view line);

  private:
    bool quoted_ = false;     // inside a quoted cell
    bool quoteSeen_ = false;  // a quotation mark in it, which a second one would double
    std::size_t length_ = 0;  // of the lines after the row's first
};

// Whether row, lines joined by line feeds, is one quoted cell that holds line breaks, as a sheet
// of one column saved as CSV writes such a cell, and its lines, unquoted, are each a line of its
// own that no reading takes for a quoted cell again.
bool isCellOfLines(std::u32string_view row);

// Finds the quoted cells that hold line breaks in the lines of a list, each a row of its own.
class CellsOfLines {
  public:
    // Reads the next line; the number of lines of such a cell that ends with it, else 0.
    std::size_t add(std::u32string_view line) {
        return lines_ == 0 && !mayOpenCell(line) ? 0 : addLine(line);  // most lines open none
    }

    // Whether no cell goes on: then a line that opens none is nothing to add.
    bool idle() const { return lines_ == 0; }

  private:
    std::size_t addLine(std::u32string_view line);

    RowEnds rowEnds_;
    std::u32string row_;  // the lines of a row that goes on past a line break, joined by LF
    std::size_t lines_ = 0;
};

// Whether the first row of a sheet is a header, titles that name no contract: all its cells
// hold something and none but the first begins with a digit, while a row below it of as many
// cells, beginning with a name, has a number in a further cell. A row below of another number
// of cells, or that begins with a digit, shows that it is none; so does the end of the list,
// or headerRowsBelow rows below it that show nothing.
class HeaderGuess {
  public:
    static constexpr std::size_t headerRowsBelow = 100;

    // The cells of the first row that holds anything; nothing for one whose quotation marks are
    // not as Excel writes them.
    void first(const std::optional<std::vector<std::u32string>>& cells);
    // The cells of the next row below it that holds anything.
    void below(const std::optional<std::vector<std::u32string>>& cells);

    // Whether it is still to be told by the rows below.
    bool open() const { return open_; }
    // Whether it is a header, as far as the rows read tell.
    bool header() const { return header_; }

  private:
    bool open_ = false;
    bool header_ = false;
    std::size_t columns_ = 0;
    std::size_t rowsBelow_ = 0;
};

// Whether all the rows of a list have as many cells, and more than one: the mark of a sheet
// of several columns, which a list of names with a comma here and there has not. A row is read
// as RowEnds says, across the line breaks of a quoted cell.
class ColumnGuess {
  public:
    void add(std::u32string_view line);
    // After the last line.
    void finish();

    struct Sheet {
        char32_t separator;
        std::size_t columns;
        bool header;  // whether the first row is a header, as HeaderGuess tells
    };
    // Nothing when the rows are not a sheet of several columns.
    std::optional<Sheet> sheet() const;

  private:
    void addRow(std::u32string_view row);

    struct Candidate {
        char32_t separator;
        std::size_t columns = 0;  // of the first row
        bool same = true;
        HeaderGuess header;
    };
    std::vector<Candidate> candidates_;
    std::size_t rows_ = 0;
    bool noSheet_ = false;  // once a row breaks every candidate, the guess is over
    RowEnds rowEnds_;
    std::u32string row_;  // the lines of a row that goes on past a line break, each ending in LF
};

// The rows of a sheet, from its lines as editors count them: a row goes on past the line
// breaks of a quoted cell, as RowEnds reads it, and the first row that holds anything and may
// be a header waits, with the rows below it, until they tell. Each row goes to take whole: its
// lines, its text (the lines joined by line feeds) and whether it is the sheet's header.
class SheetRows {
  public:
    using Take =
        std::function<void(std::span<const EditorLine> row, std::u32string_view text, bool header)>;

    explicit SheetRows(Take take) : take_(std::move(take)) {}

    void add(const EditorLine& line);

    // After the last line: the lines of a quoted cell that does not end are rows of their own,
    // and a first row that no row below told of is no header.
    void finish();

    // Of the sheet's cells, from its first row that holds anything.
    std::optional<char32_t> separator() const { return separator_; }

  private:
    // A line held, with its own copy of its characters.
    struct HeldLine {
        std::u32string content;
        LineEnd end;
    };
    // A row held: its lines, and their text joined by line feeds.
    struct HeldRow {
        std::vector<HeldLine> lines;
        std::u32string text;
    };

    static std::vector<EditorLine> viewsOf(const std::vector<HeldLine>& lines);
    static HeldRow heldRow(std::span<const EditorLine> row, std::u32string_view text);
    // The lines held of a row: one row when it ended, else rows of their own.
    void takeLines(bool ended);
    void takeRow(std::span<const EditorLine> row, std::u32string_view text);
    // Whether text, a row of several lines, is one of several cells: else its lines are rows of
    // their own, as no line break of a cell stands in them.
    bool splitsInCells(std::u32string_view text) const;
    void takeWaiting();

    Take take_;
    std::optional<char32_t> separator_;
    RowEnds rowEnds_;
    std::vector<HeldLine> lines_;  // of a row that goes on past a line break
    HeaderGuess header_;
    std::vector<HeldRow> waiting_;  // a first row that may be a header, and the rows below it
};

// Where a piece of a sheet's row goes after the row's first line, as --fix --columns writes a
// row: a data line below it when it begins with a digit; else its text goes on the row's first
// line after a space, as on a line of its own it would start a contract; an empty piece is
// left out.
enum class RowPiece { dataLine, joined, left };

// Where piece goes.
RowPiece rowPieceOf(std::u32string_view piece);

// Puts piece, which goes on the row's first line, on first.
void joinRowPiece(std::u32string_view piece, std::u32string& first);

// Adds piece to lines, the lines of a row so far, its first line first.
RowPiece addRowPiece(std::u32string_view piece, std::vector<std::u32string>& lines);

}  // namespace ce
