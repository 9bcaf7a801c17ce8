// The lines of lists as contract-check reads and counts them, for the page to show beside
// the findings and the repair, so that it restates neither the encodings nor the line ends.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reading/list_text.h"
#include "reading/office_list.h"
#include "repair/catalog.h"

namespace ce {

struct ListLine {
    std::u32string content;  // without its line end
    LineEnd end = LineEnd::none;
};

// A list's lines one at a time, in the encoding contract-check finds, split where editors
// split them; a list of any size is read in little memory.
class ListLines {
  public:
    ListLines() = default;
    ListLines(const ListLines&) = delete;
    ListLines& operator=(const ListLines&) = delete;

    // False when the list cannot be read or is in no known encoding. Read in known, where
    // given, the encoding contract-check found, which is then not found again.
    bool open(const std::string& path, std::optional<Encoding> known = std::nullopt);

    // The next line; nothing after the last one, which is the one after the last line end.
    std::optional<ListLine> next();

    // Instead of the lines: the next piece of the text, as it is read, valid until the next
    // call; nothing after the last.
    std::optional<std::u32string_view> nextPiece();

    // Of a list read from an Office file, once opened: where its lines are in the file.
    const std::optional<OfficeList>& office() const { return officeList_; }

  private:
    std::ifstream in_;
    std::string block_;    // the bytes read last
    std::u32string text_;  // their characters
    std::optional<ListDecoder> decoder_;
    std::optional<std::u32string> office_;  // an Office file's text, made as it is opened
    std::optional<OfficeList> officeList_;  // where its lines are in the file
    std::deque<ListLine> lines_;            // decoded, not yet taken
    EditorLines split_{[this](const EditorLine& line) {
        lines_.push_back({std::u32string(line.content), line.end});
    }};
    bool ended_ = true;       // whether the text is all read
    bool splitEnded_ = true;  // whether its lines are all split
};

// The lines of the list at path numbered in wanted (from 1), read in known where given: none
// when it cannot be read.
std::map<std::uint64_t, std::u32string> linesOf(const std::string& path,
                                                const std::set<std::uint64_t>& wanted,
                                                std::optional<Encoding> known = std::nullopt);

// A line of a list that --fix changed: the lines it became, joined by their line ends, and
// each side's line end where that changed.
struct ChangedLine {
    std::uint64_t number;
    std::string place;  // of a list read from an Office file: the cell or paragraph it is at
    std::u32string before;
    std::u32string after;
};

struct ChangedLines {
    std::vector<ChangedLine> first;  // the first ones, up to the number asked for
    std::uint64_t count = 0;         // all of them
};

// The lines of the list at listPath that differ in the list --fix wrote from it, at
// repairedPath; the first most of them in full, with their places named in language.
ChangedLines changedLines(const std::string& listPath, const std::string& repairedPath,
                          std::size_t most, Language language);

}  // namespace ce
