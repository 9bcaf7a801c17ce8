// Lists that Excel saved as CSV: rows of cells, separated by commas, semicolons or tabs, a
// cell that holds a separator or a quotation mark quoted, and a quotation mark in it doubled.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

inline constexpr char32_t cellSeparators[] = {U';', U'\t', U','};

// Whether line is one cell quoted as Excel writes it: "..." with every " inside doubled, and
// what it holds not such a cell again.
bool isQuotedCell(std::u32string_view line);

// The cells of row, separated by separator, each without its quotation marks; nothing when
// its quotation marks are not as Excel writes them.
std::optional<std::vector<std::u32string>> cellsOf(std::u32string_view row, char32_t separator);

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

// Whether all the rows of a list have as many cells, and more than one: the mark of a sheet
// of several columns, which a list of names with a comma here and there has not.
class ColumnGuess {
  public:
    void add(std::u32string_view row);

    struct Sheet {
        char32_t separator;
        std::size_t columns;
        bool header;  // whether the first row's further cells hold no digit first, as titles
    };
    // Nothing when the rows are not a sheet of several columns.
    std::optional<Sheet> sheet() const;

  private:
    struct Candidate {
        char32_t separator;
        std::size_t columns = 0;  // of the first row
        bool same = true;
    };
    std::vector<Candidate> candidates_;
    std::size_t rows_ = 0;
    std::u32string first_;  // the first row
};

}  // namespace ce
