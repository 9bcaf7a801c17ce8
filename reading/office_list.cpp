#include "reading/office_list.h"

#include <algorithm>
#include <optional>

#include "reading/spreadsheet.h"

namespace ce {

namespace {

// The cells of row as a sheet saved as text has them: width of them, the empty ones too.
std::vector<std::u32string> allCells(const OfficeRow& row, std::size_t width) {
    std::vector<std::u32string> cells(width);
    for (const OfficeCell& cell : row.cells) {
        cells[cell.column] = cell.text;
    }
    return cells;
}

// The lines of a cell's text: a line break in it is LF, CR LF or a carriage return alone.
std::vector<std::pair<std::u32string_view, std::size_t>> linesOf(std::u32string_view text) {
    std::vector<std::pair<std::u32string_view, std::size_t>> lines;
    for (std::size_t begin = 0;;) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') {
            ++end;
        }
        lines.emplace_back(text.substr(begin, end - begin), begin);
        if (end == text.size()) {
            return lines;
        }
        begin =
            end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
}

bool isDocument(OfficeFormat format) {
    return format == OfficeFormat::word || format == OfficeFormat::writer;
}

}  // namespace

OfficeList officeList(const OfficeDocument& document) {
    OfficeList list;
    list.format = document.format;
    list.sheet = document.sheet;
    const std::vector<OfficeRow>& rows = document.rows;
    std::size_t width = 1;
    // Room for the lines at once, about the cells' text and each row's line end: so long a
    // text grown as it comes needs twice its room while it moves.
    std::size_t size = rows.empty() ? 0 : 2 * std::size_t{rows.back().number};
    for (const OfficeRow& row : rows) {
        width = std::max<std::size_t>(width, row.cells.back().column + 1);
        for (const OfficeCell& cell : row.cells) {
            size += cell.text.size() + 2;
        }
    }
    list.text.reserve(size);
    // The first row is a header as it would be in the sheet saved as text.
    bool header = false;
    if (!rows.empty()) {
        HeaderGuess guess;
        guess.first(allCells(rows.front(), width));
        for (std::size_t i = 1; i < rows.size() && guess.open(); ++i) {
            guess.below(allCells(rows[i], width));
        }
        header = !guess.open() && guess.header();
    }
    const auto endLine = [&](const std::u32string& line) {
        list.text += line;
        list.text += U"\r\n";
    };
    std::uint32_t lastRow = 0;
    std::vector<std::u32string> lines;
    std::vector<CellPiece> joined;  // the pieces of the row's first line
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OfficeRow& row = rows[i];
        // The empty rows above it are empty lines.
        for (std::uint32_t empty = lastRow + 1; empty < row.number; ++empty) {
            list.lineStarts.push_back(list.pieces.size());
            list.pieces.push_back({0, empty, 0, 0});
            endLine(U"");
        }
        lastRow = row.number;
        if (i == 0 && header) {
            list.notes.emplace_back(placeOf(document, row.number, row.cells.front().column),
                                    "note/header");
            continue;
        }
        lines.assign(1, U"");
        joined.assign(1, {0, row.number, 0, 0});
        std::vector<CellPiece> below;  // the first piece of each data line after the first
        for (const OfficeCell& cell : row.cells) {
            for (const auto& [text, offset] : linesOf(cell.text)) {
                if (cell.column == 0 && offset == 0) {
                    lines.front() = text;
                    continue;
                }
                const std::size_t before = lines.front().size();
                const RowPiece went = addRowPiece(text, lines);
                if (went == RowPiece::dataLine) {
                    below.push_back({0, row.number, cell.column, offset});
                } else if (went == RowPiece::joined) {
                    const CellPiece piece{before + (before > 0 ? 1 : 0), row.number, cell.column,
                                          offset};
                    // A piece that put no character on the line before it gives way.
                    if (joined.back().begin == piece.begin) {
                        joined.back() = piece;
                    } else {
                        joined.push_back(piece);
                    }
                }
            }
        }
        list.lineStarts.push_back(list.pieces.size());
        list.pieces.insert(list.pieces.end(), joined.begin(), joined.end());
        endLine(lines.front());
        for (std::size_t k = 1; k < lines.size(); ++k) {
            list.lineStarts.push_back(list.pieces.size());
            list.pieces.push_back(below[k - 1]);
            endLine(lines[k]);
        }
    }
    return list;
}

std::string officePlace(const OfficeList& list, std::uint64_t line, std::uint64_t column) {
    if (list.lineStarts.empty()) {
        return isDocument(list.format) ? "paragraph 1:1" : "A1";
    }
    // A finding past the last line, as at the end of the list, is at the last.
    const std::size_t index = static_cast<std::size_t>(std::min<std::uint64_t>(
                                  std::max<std::uint64_t>(line, 1), list.lineStarts.size())) -
                              1;
    const std::size_t first = list.lineStarts[index];
    const std::size_t end =
        index + 1 < list.lineStarts.size() ? list.lineStarts[index + 1] : list.pieces.size();
    const std::uint64_t at = column > 0 ? column - 1 : 0;
    std::size_t piece = first;
    while (piece + 1 < end && list.pieces[piece + 1].begin <= at) {
        ++piece;
    }
    const CellPiece& cell = list.pieces[piece];
    OfficeDocument where;
    where.format = list.format;
    where.sheet = list.sheet;
    const std::string place = placeOf(where, cell.row, cell.column);
    if (!isDocument(list.format)) {
        return place;
    }
    return place + ":" + std::to_string(cell.offset + (at - std::min(at, cell.begin)) + 1);
}

}  // namespace ce
