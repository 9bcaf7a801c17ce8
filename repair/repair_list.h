// The repairs of a list that keep what its author meant: each look-alike becomes its table
// characters, the invisible marks and the niqqud go, lines that look blank are emptied, the
// spaces at the end of a line and before a data line's first digit go, and a line break is
// put where editors show one (a carriage return alone, a line or paragraph separator, a
// mark of two joined files); the end-of-file mark of older programs that ends a list goes. A
// repair never makes a list that contract-encoder takes one it refuses: where it would, the
// line stays as it is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repair/catalog.h"

namespace ce {

struct Repair {
    char32_t ch;  // the character replaced or removed
    std::uint64_t count;
};

// Something a person should know about a repair, at its place in the list.
struct RepairNote {
    std::uint64_t line;
    std::uint64_t column;
    std::string message;  // in English
    Text text;
};

// What a repair does with the tabs of a line that holds more than blanks: make them spaces
// unless the list is a sheet whose cells they separate, where they stay for --fix --columns;
// keep them, beside the empty cells of such a sheet too; make them spaces. A tab before a
// number stays in every case.
enum class InnerTabs { spacesUnlessSheet, keep, spaces };

struct RepairSummary {
    std::vector<Repair> repairs;    // by character, in the order of the look-alikes' table
    std::vector<Text> lines;        // what was done to whole lines, one count a message
    std::vector<RepairNote> notes;  // by position
    // Whether the line breaks put in made a list too large for a contracts file that fits
    // without them: the list is then to be repaired again without line breaks.
    bool tooLargeWithLineBreaks = false;
    // What the contracts file of the list repaired holds: its contracts and its bytes.
    std::uint64_t contracts = 0;
    std::uint64_t fileSize = 0;
    // What to repair the list again with, when its tabs are not as they should be: made
    // spaces in a sheet whose cells they separate, or kept where the repair made no such sheet.
    std::optional<InnerTabs> tabsAgain;
    // The first line longer than maxLineLength characters, which the repair leaves out with
    // all the lines after it: such a list is to be written nowhere.
    std::optional<std::uint64_t> tooLongLine;
};

struct RepairOptions {
    bool lineBreaks = true;  // whether repairs may put line breaks in
    // Whether the rows are a sheet's: each row's first cell becomes a name line, each further
    // cell that begins with a digit a data line, and the text of the others goes on the name
    // line; a first row that is a header goes. A row goes on past the line breaks of a quoted
    // cell, as RowEnds reads it.
    bool columns = false;
    InnerTabs innerTabs = InnerTabs::spacesUnlessSheet;
    // Whether the repaired text and the notes are wanted, or only what the contracts file of
    // the list repaired would hold: then nothing is written, whatever the list.
    bool text = true;
};

// Repairs a list piece by piece, so that a list of any size is repaired in little memory.
class ListRepairer {
  public:
    explicit ListRepairer(RepairOptions options = {});
    ListRepairer(const ListRepairer&) = delete;
    ListRepairer& operator=(const ListRepairer&) = delete;
    ~ListRepairer();

    // Repairs the next characters of the text, appending to out what is repaired so far.
    void add(std::u32string_view piece, std::u32string& out);

    // Appends the rest of the repaired text to out; what was done.
    RepairSummary finish(std::u32string& out);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

struct RepairedText {
    std::u32string text;
    RepairSummary summary;
};

// Repairs text, all in one piece; columns as in RepairOptions.
RepairedText repairList(std::u32string_view text, bool columns = false);

}  // namespace ce
