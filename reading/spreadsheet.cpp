/*
 * Takes lines of text apart into rows and cells by their quotation marks and separators, and
 * judges from them whether a list is a sheet and whether its first row is a header. RowEnds tells
 * line by line whether a quoted cell carries the row on; CellsOfLines, ColumnGuess and SheetRows
 * keep one each and hold lines until it says the row is over. A whole row is then split by
 * cellsOf, and HeaderGuess reads the cells. ColumnGuess and SheetRows need their lines in list
 * order and then finish, which deals with what is still held.
 */
#include "reading/spreadsheet.h"

#include <algorithm>
#include <iterator>

#include "contracts/line_class.h"
#include "reading/word_list.h"

namespace ce {

namespace {

bool beginsWithDigit(std::u32string_view cell) {
    return !cell.empty() && cell[0] >= U'0' && cell[0] <= U'9';
}

bool isSeparator(char32_t c) {
    return std::find(std::begin(cellSeparators), std::end(cellSeparators), c) !=
           std::end(cellSeparators);
}

// The cell at the start of text, without its quotation marks, and the length it takes; nothing
// when a quoted cell does not end in its quotation mark before a separator or the end.
struct Cell {
    std::u32string text;
    std::size_t length;
};

// Undoubles the marks while it looks for the closing one. With a semicolon as separator, "a""b";c
// gives the text a"b and the length 6, which counts all the marks but not the separator. A
// quotation mark further on in a cell that does not begin with one is plain text.
std::optional<Cell> cellAt(std::u32string_view text, char32_t separator) {
    if (text.empty() || text[0] != U'"') {
        return Cell{std::u32string(text.substr(0, std::min(text.find(separator), text.size()))),
                    std::min(text.find(separator), text.size())};
    }
    Cell cell{U"", 0};
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != U'"') {
            cell.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == U'"') {
            cell.text += U'"';
            ++i;
        } else if (i + 1 == text.size() || text[i + 1] == separator) {
            cell.length = i + 1;
            return cell;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

bool isQuotedCell(std::u32string_view line) {
    if (line.empty() || line[0] != U'"') {
        return false;  // most lines: no cell to take apart
    }
    // With a line feed as separator, commas and semicolons after the closing mark make the line no
    // quoted cell. In a row of joined lines, a cell that closes before a line feed is shorter than
    // the row, so the size test refuses it.
    const std::optional<Cell> cell = cellAt(line, U'\n');
    // A cell that is itself a quoted cell unquoted stays as it is, so that a repair is done
    // once: taken off, its marks would leave a line that looks quoted again.
    return cell && cell->length == line.size() && !isQuotedCell(cell->text);
}

// The result of cellAt is used without a test, so line must have passed isQuotedCell first, as in
// isCellOfLines.
std::u32string unquoted(std::u32string_view line) {
    return cellAt(line, U'\n')->text;
}

// An empty row gives one empty cell, and a separator at the end gives an empty last one, so "a;"
// has two cells. When nothing is returned, starts still holds the places of the cells read before
// the bad one.
std::optional<std::vector<std::u32string>> cellsOf(std::u32string_view row, char32_t separator,
                                                   std::vector<std::size_t>* starts) {
    std::vector<std::u32string> cells;
    if (starts) {
        starts->clear();
    }
    for (std::size_t at = 0;;) {
        std::optional<Cell> cell = cellAt(row.substr(at), separator);
        if (!cell) {
            return std::nullopt;
        }
        if (starts) {
            starts->push_back(at);
        }
        cells.push_back(std::move(cell->text));
        at += cell->length;
        if (at == row.size()) {
            return cells;
        }
        ++at;  // the separator
    }
}

// Starting from 1 leaves out separators that do not split the row. On a tie the earlier one in
// cellSeparators stays: a;b,c has two cells either way and gives the semicolon.
std::optional<char32_t> separatorOf(std::u32string_view row) {
    std::optional<char32_t> best;
    std::size_t most = 1;
    for (const char32_t separator : cellSeparators) {
        const auto cells = cellsOf(row, separator);
        if (cells && cells->size() > most) {
            best = separator;
            most = cells->size();
        }
    }
    return best;
}

bool isTabBeforeNumber(std::u32string_view before, std::u32string_view after) {
    const auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    const std::size_t name = before.find_first_not_of(U" \t");
    const std::size_t number = after.find_first_not_of(U" \t");
    return name != std::u32string_view::npos && !isDigit(before[name]) &&
           number != std::u32string_view::npos && isDigit(after[number]);
}

std::string_view separatorName(char32_t separator) {
    return separator == U';' ? "semicolons" : separator == U'\t' ? "tabs" : "commas";
}

// quoted_ carries over from line to line, while quoteSeen_ is settled by the next character or the
// line's end. So Foo;"a gives rowGoesOn, and b" after it gives rowEnds. The list's own separator
// is not known here, so a cell may open after any of cellSeparators.
RowEnds::After RowEnds::add(std::u32string_view line) {
    if (quoted_) {
        length_ += line.size() + 1;  // the line break is the cell's too
    } else {
        // Outside a quoted cell, only a quotation mark that begins a cell opens one: read from
        // there.
        if (!mayOpenCell(line)) {
            length_ = 0;
            return After::rowEnds;
        }
        // mayOpenCell has found an opening mark, so the search stops at one before find can return
        // npos, which would index outside the line.
        std::size_t open = line.find(U'"');
        while (open > 0 && !isSeparator(line[open - 1])) {
            open = line.find(U'"', open + 1);
        }
        line.remove_prefix(open);
    }
    bool cellStart = true;  // read only outside a quoted cell, which a row goes on in
    for (const char32_t c : line) {
        // A mark inside a quoted cell may close it or be the first of a doubled pair; only the
        // character after it tells.
        if (quoted_ && !quoteSeen_) {
            quoteSeen_ = c == U'"';
            continue;
        }
        if (quoted_) {
            quoteSeen_ = false;
            if (c == U'"') {
                continue;  // doubled
            }
            quoted_ = false;  // the cell ended before c
        } else if (cellStart && c == U'"') {
            quoted_ = true;
            continue;
        }
        // The character after a closing mark gets here too, so that in "a";"b the semicolon lets
        // the second cell open.
        cellStart = isSeparator(c);
    }
    if (quoteSeen_) {
        quoted_ = quoteSeen_ = false;  // the cell ends with the line
    }
    if (!quoted_) {
        length_ = 0;
        return After::rowEnds;
    }
    // Tested only while the cell is still open: one that closes on this line ends its row whatever
    // its length. The state is reset so that the next line starts a row.
    if (length_ > maxCellLength) {
        quoted_ = false;
        length_ = 0;
        return After::tooLong;
    }
    return After::rowGoesOn;
}

bool isCellOfLines(std::u32string_view row) {
    if (row.find(U'\n') == std::u32string_view::npos || !isQuotedCell(row)) {
        return false;
    }
    const std::u32string text = unquoted(row);
    for (std::size_t begin = 0;;) {
        const std::size_t end = std::min(text.find(U'\n', begin), text.size());
        const std::u32string_view line = std::u32string_view(text).substr(begin, end - begin);
        // A line such as "b" would be read as a quoted cell again, and one such as "c would draw
        // in the lines after it. Each line gets a fresh RowEnds, so that none depends on the one
        // before.
        if (isQuotedCell(line) || RowEnds().add(line) != RowEnds::After::rowEnds) {
            return false;
        }
        if (end == text.size()) {
            return true;
        }
        begin = end + 1;
    }
}

// The lines "a then b then c" return 0, 0 and 3. A row that ends but has other cells, such as
// Foo;"a then b", returns 0, and so does one that grew too long.
std::size_t CellsOfLines::addLine(std::u32string_view line) {
    const RowEnds::After after = rowEnds_.add(line);
    if (after == RowEnds::After::rowEnds && lines_ == 0) {
        return 0;  // most lines: a row of one line
    }
    if (lines_++ > 0) {
        row_ += U'\n';
    }
    row_ += line;
    if (after == RowEnds::After::rowGoesOn) {
        return 0;
    }
    const std::size_t lines = after == RowEnds::After::rowEnds && isCellOfLines(row_) ? lines_ : 0;
    row_.clear();
    lines_ = 0;
    return lines;
}

void HeaderGuess::first(const std::optional<std::vector<std::u32string>>& cells) {
    columns_ = cells ? cells->size() : 0;
    // The count is tested first because cells may be nothing, and because begin() + 1 needs a
    // first cell to step over.
    open_ = columns_ > 1 &&
            std::none_of(cells->begin(), cells->end(),
                         [](const std::u32string& cell) { return cell.empty(); }) &&
            std::none_of(cells->begin() + 1, cells->end(), beginsWithDigit);
}

// After the first row Name;Count, the row Foo;12 shows a header, 1;Foo or a lone Foo rules it out,
// and Foo;Bar leaves it open.
void HeaderGuess::below(const std::optional<std::vector<std::u32string>>& cells) {
    if (!open_) {
        return;
    }
    if (!cells || cells->size() != columns_ || beginsWithDigit(cells->front())) {
        open_ = false;
        return;
    }
    header_ = std::any_of(cells->begin() + 1, cells->end(), beginsWithDigit);
    // The row that proves the header is not counted. The hundredth row that shows nothing closes
    // the guess with header_ still false.
    open_ = !header_ && ++rowsBelow_ < headerRowsBelow;
}

void ColumnGuess::add(std::u32string_view line) {
    if (noSheet_) {
        return;  // a row broke every candidate
    }
    // row_ is empty only between rows, since a held line leaves at least its line feed there. A
    // number that begins a later line of a quoted cell thus stays part of the cell.
    if (row_.empty()) {
        line.remove_prefix(listNumberLength(line));  // a Word list's number is no cell
    }
    const RowEnds::After after = rowEnds_.add(line);
    if (after == RowEnds::After::rowEnds && row_.empty()) {
        addRow(line);  // most rows: one line, read where it stands
        return;
    }
    row_ += line;
    if (after == RowEnds::After::rowEnds) {
        addRow(row_);
        row_.clear();
        return;
    }
    row_ += U'\n';
    if (after == RowEnds::After::tooLong) {
        finish();
    }
}

void ColumnGuess::finish() {
    // The lines of a row that did not end are rows of their own.
    for (std::size_t begin = 0; begin < row_.size();) {
        // add ends each held line with a line feed, so one is found here each time.
        const std::size_t end = row_.find(U'\n', begin);
        addRow(std::u32string_view(row_).substr(begin, end - begin));
        begin = end + 1;
    }
    row_.clear();
}

// Empty rows neither count nor break a sheet. The first other row sets the number of cells for
// each separator, and later rows can only drop candidates: after a,b;c both comma and semicolon
// stand at 2, and d;e then drops the comma.
void ColumnGuess::addRow(std::u32string_view row) {
    if (row.empty()) {
        return;
    }
    ++rows_;
    if (rows_ == 1) {
        for (const char32_t separator : cellSeparators) {
            candidates_.push_back({separator, 0, true, {}});
        }
    }
    for (Candidate& candidate : candidates_) {
        if (!candidate.same) {
            continue;
        }
        const auto cells = cellsOf(row, candidate.separator);
        const std::size_t columns = cells ? cells->size() : 0;
        if (rows_ == 1) {
            candidate.columns = columns;
            candidate.header.first(cells);
        } else {
            candidate.header.below(cells);
        }
        // Quotation marks that do not fit count as 0 cells, so they drop the candidate just as a
        // single cell does.
        candidate.same = columns > 1 && columns == candidate.columns;
    }
    noSheet_ = std::none_of(candidates_.begin(), candidates_.end(),
                            [](const Candidate& c) { return c.same; });
}

// One row cannot show that the number of cells stays the same, so two are needed. Where several
// separators still fit, the first in cellSeparators wins. Lines held in row_ are not counted until
// finish.
std::optional<ColumnGuess::Sheet> ColumnGuess::sheet() const {
    if (rows_ < 2) {
        return std::nullopt;
    }
    for (const Candidate& candidate : candidates_) {
        if (candidate.same) {
            return Sheet{candidate.separator, candidate.columns, candidate.header.header()};
        }
    }
    return std::nullopt;
}

std::vector<EditorLine> SheetRows::viewsOf(const std::vector<HeldLine>& lines) {
    std::vector<EditorLine> views;
    for (const HeldLine& line : lines) {
        views.push_back({line.content, line.end, line.content.size()});
    }
    return views;
}

// Copies the characters, because a waiting row is kept beyond the call that brought its line.
SheetRows::HeldRow SheetRows::heldRow(std::span<const EditorLine> row, std::u32string_view text) {
    HeldRow held{{}, std::u32string(text)};
    for (const EditorLine& line : row) {
        held.lines.push_back({std::u32string(line.content), line.end});
    }
    return held;
}

void SheetRows::add(const EditorLine& line) {
    const RowEnds::After after = rowEnds_.add(line.content);
    if (after == RowEnds::After::rowEnds && lines_.empty()) {
        takeRow({&line, 1}, line.content);  // most rows: one line, read where it stands
        return;
    }
    lines_.push_back({std::u32string(line.content), line.end});
    if (after != RowEnds::After::rowGoesOn) {
        takeLines(after == RowEnds::After::rowEnds);
    }
}

// The held lines go first, as they come last in the list and may still settle the header. If they
// do not, the waiting rows go out with header() false.
void SheetRows::finish() {
    if (!lines_.empty()) {
        takeLines(false);
    }
    if (header_.open()) {
        takeWaiting();
    }
}

void SheetRows::takeLines(bool ended) {
    const std::vector<EditorLine> row = viewsOf(lines_);
    if (ended) {
        std::u32string text;
        for (const EditorLine& line : row) {
            text += line.content;
            text += U'\n';
        }
        text.pop_back();
        takeRow(row, text);
    } else {
        for (const EditorLine& line : row) {
            takeRow({&line, 1}, line.content);
        }
    }
    lines_.clear();
}

// Rows reach take_ in list order, so while the header is open the rows below must wait too, or
// they would overtake the first. The calls to itself pass a single line and go no deeper.
void SheetRows::takeRow(std::span<const EditorLine> row, std::u32string_view text) {
    if (row.size() > 1 && !splitsInCells(text)) {
        for (const EditorLine& line : row) {
            takeRow({&line, 1}, line.content);
        }
        return;
    }
    if (header_.open()) {
        waiting_.push_back(heldRow(row, text));
        // An empty row waits to keep its place, but tells nothing about the header.
        if (!text.empty()) {
            header_.below(cellsOf(text.substr(listNumberLength(text)), *separator_));
            if (!header_.open()) {
                takeWaiting();
            }
        }
        return;
    }
    if (!separator_ && !text.empty()) {
        // A Word list's number is no cell of a sheet.
        const std::u32string_view cells = text.substr(listNumberLength(text));
        // This row fixes the separator for the whole sheet. A row without one, such as Foo, gets
        // the tab and has no second cell, so header_ does not open and rows are handed on at once.
        separator_ = separatorOf(cells).value_or(U'\t');
        header_.first(cellsOf(cells, *separator_));
        if (header_.open()) {
            waiting_.push_back(heldRow(row, text));
            return;
        }
    }
    take_(row, text, false);
}

// Until a first row has set separator_, the text's own is sought. Foo;"a and b" on two lines make
// two cells and stay one row; "a and b" alone make one cell and become two rows.
bool SheetRows::splitsInCells(std::u32string_view text) const {
    const std::optional<char32_t> by = separator_ ? separator_ : separatorOf(text);
    const auto cells = by ? cellsOf(text, *by) : std::nullopt;
    return cells && cells->size() > 1;
}

void SheetRows::takeWaiting() {
    const std::vector<HeldRow> rows = std::move(waiting_);
    // A vector that was moved from is in an unspecified state, so it is emptied explicitly before
    // it is used again.
    waiting_.clear();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::vector<EditorLine> row = viewsOf(rows[k].lines);
        take_(row, rows[k].text, k == 0 && header_.header());
    }
}

RowPiece rowPieceOf(std::u32string_view piece) {
    if (piece.empty()) {
        return RowPiece::left;  // a cell of blanks, emptied
    }
    return classOf(piece) == LineClass::data ? RowPiece::dataLine : RowPiece::joined;
}

// An empty first gets no space, so that the line does not begin with one.
void joinRowPiece(std::u32string_view piece, std::u32string& first) {
    if (!first.empty()) {
        first += U' ';
    }
    first += piece;
}

// lines must already hold the row's first line, even an empty one, for front() to be valid. A
// joined piece goes on that line even after data lines were added below it.
RowPiece addRowPiece(std::u32string_view piece, std::vector<std::u32string>& lines) {
    const RowPiece went = rowPieceOf(piece);
    if (went == RowPiece::dataLine) {
        lines.emplace_back(piece);
    } else if (went == RowPiece::joined) {
        joinRowPiece(piece, lines.front());
    }
    return went;
}

}  // namespace ce
