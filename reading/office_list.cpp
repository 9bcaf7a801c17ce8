#include "reading/office_list.h"

#include <algorithm>
#include <optional>

#include "office/zip.h"
#include "reading/spreadsheet.h"

namespace ce {

namespace {

// The least of the lines handed on at a time, in 16-bit units: rows are handed on in
// stretches that cost little to take.
constexpr std::size_t handedStretch = std::size_t{16} << 10;

// The cells of row as a sheet saved as text has them: width of them, the empty ones too.
std::vector<std::u32string> allCells(const OfficeRow& row, std::size_t width) {
    std::vector<std::u32string> cells(width);
    for (const OfficeCell& cell : row.cells) {
        cells[cell.column] = cell.text;
    }
    return cells;
}

// Calls take with each line of a cell's text and where it begins: a line break in it is LF,
// CR LF or a carriage return alone.
template <typename Take>
void forEachLine(std::u32string_view text, Take take) {
    for (std::size_t begin = 0;;) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') {
            ++end;
        }
        take(text.substr(begin, end - begin), begin);
        if (end == text.size()) {
            return;
        }
        begin =
            end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
}

}  // namespace

bool isDocument(OfficeFormat format) {
    return format == OfficeFormat::word || format == OfficeFormat::writer;
}

OfficeList officeList(const OfficeDocument& document) {
    OfficeLines lines;
    // Room for the lines at once, about the cells' text and each row's line end: so long a
    // text grown as it comes needs twice its room while it moves. A character outside the 16
    // bits, almost never seen, takes two units.
    const std::vector<OfficeRow>& rows = document.rows;
    std::size_t size = rows.empty() ? 0 : 2 * std::size_t{rows.back().number};
    for (const OfficeRow& row : rows) {
        for (const OfficeCell& cell : row.cells) {
            size += cell.text.size() + 2;
        }
    }
    lines.reserve(size);
    for (const OfficeRow& row : document.rows) {
        lines.add(row);
    }
    return lines.finish(document);
}

void OfficeLines::expect(std::uint64_t sheetBytes) {
    // A sheet's XML takes some 40 bytes a cell, and more for its rows: room made at once for
    // a line and a piece each 32 bytes, of 16 units each, mostly fits, so that the lines do
    // not move as they grow; what they do not take is never touched. Past maxMemberSize, a
    // sheet is not read.
    const auto bytes = static_cast<std::size_t>(std::min(sheetBytes, maxMemberSize));
    if (!take_) {
        list_.text.reserve(list_.text.size() + bytes / 2);
    }
    list_.pieces.reserve(list_.pieces.size() + bytes / 32);
    list_.lineStarts.reserve(list_.lineStarts.size() + bytes / 32);
}

void OfficeLines::endLine(std::u32string_view line, const CellPiece* pieces, std::size_t count) {
    list_.lineStarts.push_back(list_.pieces.size());
    list_.pieces.insert(list_.pieces.end(), pieces, pieces + count);
    appendLineText(line);
    appendLineText(U"\r\n");
}

void OfficeLines::appendLineText(std::u32string_view text) {
    if (take_) {
        handing_ += text;
    } else {
        appendUtf16(text, list_.text);
    }
}

OfficeLines::Place OfficeLines::here() const {
    return {take_ ? handing_.size() : list_.text.size(), list_.pieces.size(),
            list_.lineStarts.size()};
}

void OfficeLines::add(const OfficeRow& row) {
    width_ = std::max<std::size_t>(width_, row.cells.back().column + 1);
    // The empty rows above it are empty lines.
    for (std::uint32_t empty = lastRow_ + 1; empty < row.number; ++empty) {
        const CellPiece piece{0, empty, 0, 0};
        endLine(U"", &piece, 1);
    }
    lastRow_ = row.number;
    // The first row may be a header, which the rows below it tell, and the widest row of all.
    if (head_.size() <= HeaderGuess::headerRowsBelow) {
        head_.push_back(row);
    }
    const bool mayBeHeader = head_.size() == 1;
    if (mayBeHeader) {
        header_ = here();
    }
    std::u32string& first = first_;
    first.clear();
    dataLines_.clear();
    joined_.assign(1, {0, row.number, 0, 0});
    below_.clear();
    for (const OfficeCell& cell : row.cells) {
        forEachLine(cell.text, [&](std::u32string_view text, std::size_t offset) {
            if (cell.column == 0 && offset == 0) {
                first = text;
                return;
            }
            const std::size_t before = first.size();
            const RowPiece went = rowPieceOf(text);
            if (went == RowPiece::dataLine) {
                dataLines_ += text;
                dataLines_ += U"\r\n";
                below_.push_back({0, row.number, cell.column, static_cast<std::uint32_t>(offset)});
            } else if (went == RowPiece::joined) {
                joinRowPiece(text, first);
                const CellPiece piece{static_cast<std::uint32_t>(before + (before > 0 ? 1 : 0)),
                                      row.number, cell.column, static_cast<std::uint32_t>(offset)};
                // A piece that put no character on the line before it gives way.
                if (joined_.back().begin == piece.begin) {
                    joined_.back() = piece;
                } else {
                    joined_.push_back(piece);
                }
            }
        });
    }
    endLine(first, joined_.data(), joined_.size());
    if (!below_.empty()) {
        appendLineText(dataLines_);
        for (const CellPiece& piece : below_) {
            list_.lineStarts.push_back(list_.pieces.size());
            list_.pieces.push_back(piece);
        }
    }
    if (mayBeHeader) {
        headerEnd_ = here();
    }
    handOnLines(handedStretch);
}

bool OfficeLines::firstRowIsHeader() const {
    if (head_.empty()) {
        return false;
    }
    HeaderGuess guess;
    guess.first(allCells(head_.front(), width_));
    for (std::size_t i = 1; i < head_.size() && guess.open(); ++i) {
        guess.below(allCells(head_[i], width_));
    }
    return !guess.open() && guess.header();
}

void OfficeLines::handOnLines(std::size_t atLeast) {
    if (!take_) {
        return;
    }
    const std::u32string_view text = handing_;
    if (!headerTold_) {
        // The rows below the first that tell of it have all come, or the last row has.
        if (head_.size() <= HeaderGuess::headerRowsBelow && atLeast > 0) {
            return;
        }
        headerTold_ = true;
        takenForHeader_ = firstRowIsHeader();
        if (takenForHeader_) {
            if (header_.text > 0) {
                take_(text.substr(0, header_.text));
            }
            handed_ = headerEnd_.text;
        }
    }
    if (text.size() - handed_ >= std::max<std::size_t>(atLeast, 1)) {
        take_(text.substr(handed_));
        // Lines handed on are let go: a list of any size takes the room of a stretch.
        handing_.clear();
        handed_ = 0;
    }
}

OfficeList OfficeLines::finish(const OfficeDocument& document) {
    list_.format = document.format;
    list_.sheet = document.sheet;
    // The first row is a header as it would be in the sheet saved as text, of the width of
    // the widest row.
    const bool wasTold = headerTold_;
    handOnLines(0);
    const bool header = firstRowIsHeader();
    handedAmiss_ = wasTold && header != takenForHeader_;
    if (header) {
        const OfficeRow& row = head_.front();
        list_.notes.emplace_back(placeOf(document, row.number, row.cells.front().column),
                                 "note/header");
        // Its lines are left out, and the pieces of those below it move up. Lines handed
        // on are let go already.
        if (!take_) {
            std::u16string& text = list_.text;
            text.erase(text.begin() + static_cast<std::ptrdiff_t>(header_.text),
                       text.begin() + static_cast<std::ptrdiff_t>(headerEnd_.text));
        }
        std::vector<CellPiece>& pieces = list_.pieces;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(header_.pieces),
                     pieces.begin() + static_cast<std::ptrdiff_t>(headerEnd_.pieces));
        std::vector<std::size_t>& starts = list_.lineStarts;
        starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(header_.lines),
                     starts.begin() + static_cast<std::ptrdiff_t>(headerEnd_.lines));
        for (std::size_t k = header_.lines; k < starts.size(); ++k) {
            starts[k] -= headerEnd_.pieces - header_.pieces;
        }
    }
    return std::move(list_);
}

std::string officePlace(const OfficeList& list, std::uint64_t line, std::uint64_t column) {
    if (list.lineStarts.empty()) {
        return isDocument(list.format) ? std::string(paragraphPlace) + "1:1" : "A1";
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
    return place + ":" +
           std::to_string(cell.offset + (at - std::min<std::uint64_t>(at, cell.begin)) + 1);
}

}  // namespace ce
