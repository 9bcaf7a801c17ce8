#include "check/spreadsheet.h"

#include <algorithm>

namespace ce {

namespace {

// The cell at the start of text, without its quotation marks, and the length it takes; nothing
// when a quoted cell does not end in its quotation mark before a separator or the end.
struct Cell {
    std::u32string text;
    std::size_t length;
};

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
    const std::optional<Cell> cell = cellAt(line, U'\n');
    // A cell that is itself a quoted cell unquoted stays as it is, so that a repair is done
    // once: taken off, its marks would leave a line that looks quoted again.
    return cell && cell->length == line.size() && !isQuotedCell(cell->text);
}

std::u32string unquoted(std::u32string_view line) {
    return cellAt(line, U'\n')->text;
}

std::optional<std::vector<std::u32string>> cellsOf(std::u32string_view row, char32_t separator) {
    std::vector<std::u32string> cells;
    for (std::size_t at = 0;;) {
        std::optional<Cell> cell = cellAt(row.substr(at), separator);
        if (!cell) {
            return std::nullopt;
        }
        cells.push_back(std::move(cell->text));
        at += cell->length;
        if (at == row.size()) {
            return cells;
        }
        ++at;  // the separator
    }
}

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

void ColumnGuess::add(std::u32string_view row) {
    const bool decided = rows_ > 0 && std::none_of(candidates_.begin(), candidates_.end(),
                                                   [](const Candidate& c) { return c.same; });
    if (row.empty() || decided) {
        return;  // a row that breaks every candidate ends the guess: no sheet
    }
    ++rows_;
    if (rows_ == 1) {
        first_ = row;
        for (const char32_t separator : cellSeparators) {
            candidates_.push_back({separator});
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
        }
        candidate.same = columns > 1 && columns == candidate.columns;
    }
}

std::optional<ColumnGuess::Sheet> ColumnGuess::sheet() const {
    if (rows_ < 2) {
        return std::nullopt;
    }
    for (const Candidate& candidate : candidates_) {
        if (candidate.same) {
            const auto cells = cellsOf(first_, candidate.separator);
            const bool header =
                std::none_of(cells->begin() + 1, cells->end(), [](const auto& cell) {
                    return !cell.empty() && cell[0] >= U'0' && cell[0] <= U'9';
                });
            return Sheet{candidate.separator, candidate.columns, header};
        }
    }
    return std::nullopt;
}

}  // namespace ce
