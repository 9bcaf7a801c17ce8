#include "repair/repair_list.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "contracts/line_class.h"
#include "decoding/char_table.h"
#include "format/contracts_format.h"
#include "reading/garbled_text.h"
#include "reading/list_text.h"
#include "reading/spreadsheet.h"
#include "reading/word_list.h"
#include "repair/look_alikes.h"

namespace ce {

namespace {

// What the contracts file holds of a list so far: whether it fits is known at the end.
struct Size {
    std::uint64_t contracts = 0;
    std::uint64_t bytes = headerSize;

    void add(LineClass lineClass, std::uint64_t units) {
        contracts += lineClass == LineClass::name;
        bytes += lineClass == LineClass::name   ? lineBytes(units) + terminatorBytes
                 : lineClass == LineClass::data ? lineBytes(units)
                                                : 0;
    }

    bool fits() const { return contracts <= maxContracts && bytes <= maxFileSize; }
};

// The repairs done to one line, counted once the line is written as repaired.
struct Counts {
    std::array<std::uint64_t, lookAlikes.size()> characters{};
    std::uint64_t blanks = 0;
    std::uint64_t trailing = 0;
    std::uint64_t leading = 0;
    std::uint64_t joins = 0;
    std::uint64_t unquoted = 0;
    std::uint64_t rows = 0;
    std::uint64_t textJoins = 0;
    std::uint64_t entities = 0;
    std::uint64_t restored = 0;
    std::uint64_t cellsOfLines = 0;
    std::uint64_t listNumbers = 0;

    Counts& operator+=(const Counts& more) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            characters[i] += more.characters[i];
        }
        blanks += more.blanks;
        trailing += more.trailing;
        leading += more.leading;
        joins += more.joins;
        unquoted += more.unquoted;
        rows += more.rows;
        textJoins += more.textJoins;
        entities += more.entities;
        restored += more.restored;
        cellsOfLines += more.cellsOfLines;
        listNumbers += more.listNumbers;
        return *this;
    }
};

// Removes the spaces a line has at its end, and before its first digit; empties it when it
// is all spaces.
void repairShape(std::u32string& line, Counts& counts) {
    const std::size_t last = line.find_last_not_of(U' ');
    if (last == std::u32string::npos) {
        counts.blanks += !line.empty();
        line.clear();
        return;
    }
    if (last + 1 < line.size()) {
        ++counts.trailing;
        line.erase(last + 1);
    }
    const std::size_t first = line.find_first_not_of(U' ');
    if (first > 0 && classOf(std::u32string_view(line).substr(first)) == LineClass::data) {
        ++counts.leading;
        line.erase(0, first);
    }
}

// The line repaired into pieces: one line, or more where a line break is put in. pieces is
// the caller's, so that its strings keep their room from line to line.
void repairLine(std::u32string_view line, RepairOptions options, Counts& counts,
                std::vector<std::u32string>& pieces) {
    pieces.resize(1);
    pieces.back().clear();
    const auto isPlain = [](std::u32string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char32_t c) { return codeOfCharacter(c) != unmappedCode; });
    };
    // Most lines hold only table characters, which need no repair: one copy.
    bool plain = isPlain(line);
    // A line of Hebrew garbled by a wrong code page is restored first, or left as it is; an
    // HTML entity stands for its character, which the repairs then see.
    std::u32string restored;
    std::u32string decoded;
    if (!plain) {
        if (std::optional<GarbledLine> garbled = garbledLine(line)) {
            if (!garbled->restored) {
                pieces.back() = line;
                return;
            }
            ++counts.restored;
            restored = std::move(*garbled->restored);
            line = restored;
        }
        if (const std::size_t entities = decodeEntities(line, decoded)) {
            counts.entities += entities;
            line = decoded;
        }
        plain = isPlain(line);
    }
    // Whether the character at i is made a line break.
    const auto breaksAt = [&](std::size_t i) {
        const LookAlike* row = findLookAlike(line[i]);
        return options.lineBreaks && row && isRepaired(*row) &&
               ((line[i] == 0xFEFF && i > 0) || row->replacement == lineBreak);
    };
    // A sheet's tabs are kept on a line that holds anything, beside an empty cell too: on each
    // line that the repair makes, from from to the next line break put in, as a second repair
    // reads it.
    const auto keepsTabs = [&](std::size_t from) {
        for (std::size_t i = from;
             options.innerTabs == InnerTabs::keep && i < line.size() && !breaksAt(i); ++i) {
            if (!looksBlank(line[i])) {
                return true;
            }
        }
        return false;
    };
    bool keepTabs = keepsTabs(0);
    bool fromLine = false;  // whether the current piece took any of the line's characters
    const auto breakLine = [&](std::size_t at) {
        counts.blanks += fromLine && pieces.back().empty();
        repairShape(pieces.back(), counts);
        pieces.emplace_back();
        fromLine = false;
        keepTabs = keepsTabs(at + 1);
    };
    if (plain) {
        pieces.back() = line;
        fromLine = !line.empty();
    }
    for (std::size_t i = 0; !plain && i < line.size(); ++i) {
        const char32_t c = line[i];
        const LookAlike* row = findLookAlike(c);
        const bool joint = c == 0xFEFF && i > 0;  // where two files were joined
        const bool breaks = joint || (row && row->replacement == lineBreak);
        fromLine = true;
        // A tab before a number waits for --fix --columns: as a space, it would hide that
        // the number is part of the name.
        if (!row || !isRepaired(*row) || (breaks && !options.lineBreaks) ||
            (c == U'\t' && (keepTabs || isTabBeforeNumber(pieces.back(), line.substr(i + 1))))) {
            pieces.back() += c;
        } else if (joint) {
            ++counts.joins;
            breakLine(i);
        } else {
            ++counts.characters[static_cast<std::size_t>(row - lookAlikes.data())];
            if (breaks) {
                breakLine(i);
            } else {
                pieces.back().append(row->replacement.begin(), row->replacement.end());
            }
        }
    }
    counts.blanks += fromLine && pieces.back().empty();
    repairShape(pieces.back(), counts);
}

// The notes of one kind given, as a check lists the first findings of a kind.
constexpr std::uint64_t notedPerKind = 100;

// The notes of a repair, by position once it ends; none when only the size is wanted.
struct Notes {
    bool wanted = true;
    std::vector<RepairNote> list;

    void add(std::uint64_t line, std::uint64_t column, Text text) {
        if (wanted) {
            std::string message = wordsOf(text, Language::english);
            list.push_back({line, column, std::move(message), std::move(text)});
        }
    }
};

// Takes the end-of-file mark, all its U+001A, out of text, the list's last line or what its
// repair ends in; how many there were. What looks blank among them stays for the repair of the
// line, which counts it.
std::uint64_t removeEndOfFileMark(std::u32string& text) {
    const auto at = text.begin() + static_cast<std::ptrdiff_t>(endOfFileMarkAt(text));
    const auto kept = std::remove(at, text.end(), endOfFileMark);
    const auto removed = static_cast<std::uint64_t>(text.end() - kept);
    text.erase(kept, text.end());
    return removed;
}

std::u32string_view lineEndOf(LineEnd end) {
    return end == LineEnd::lineFeed         ? U"\n"
           : end == LineEnd::crLf           ? U"\r\n"
           : end == LineEnd::carriageReturn ? U"\r"
                                            : U"";
}

// The quoted cells that hold line breaks, each written as its lines unquoted. Read in the lines
// a repair wrote, not in the list's: a line break put in, or a look-alike made a quotation
// mark, may make such a cell, which the next repair would find there.
class CellsOfLinesRepair {
  public:
    explicit CellsOfLinesRepair(RepairOptions options) : options_(options) {}

    // The next line repaired goes to out as it is, but for such cells.
    void line(std::u32string_view content, LineEnd end, std::u32string& out) {
        out_ = &out;
        take({content, end, content.size()});
    }

    // Whether the next line goes on no row held: then a plain line is written by plainLine.
    bool idle() const { return held_.empty(); }

    // The next line repaired, plain, with nothing held: to out as it is.
    void plainLine(std::u32string_view content, LineEnd end, std::u32string& out) {
        ++lineNumber_;
        out_ = &out;
        write(content, end);
    }

    // The next lines repaired, whole, as text.
    void text(std::u32string_view text, std::u32string& out) {
        out_ = &out;
        forEachEditorLine(text, [this](const EditorLine& line) {
            if (line.end != LineEnd::none || !line.content.empty()) {
                take(line);
            }
        });
    }

    void finish(std::u32string& out, Counts& counts, std::vector<RepairNote>& notes) {
        out_ = &out;
        writeHeld(false);
        counts += counts_;
        notes.insert(notes.end(), notes_.begin(), notes_.end());
    }

  private:
    // A line held, with its own copy of its characters.
    struct HeldLine {
        std::u32string content;
        LineEnd end;
    };

    void take(const EditorLine& line) {
        ++lineNumber_;
        const RowEnds::After after = rowEnds_.add(line.content);
        if (after == RowEnds::After::rowEnds && held_.empty()) {
            write(line.content, line.end);  // most lines: a row of one line
            return;
        }
        held_.push_back({std::u32string(line.content), line.end});
        if (after != RowEnds::After::rowGoesOn) {
            writeHeld(after == RowEnds::After::rowEnds);
        }
    }

    // The lines held of a row: one cell of lines, unquoted, when it ended as one.
    void writeHeld(bool ended) {
        std::u32string row;
        for (const HeldLine& line : held_) {
            row += line.content;
            row += U'\n';
        }
        if (!row.empty()) {
            row.pop_back();
        }
        if (ended && isCellOfLines(row)) {
            writeCell(row);
        } else {
            for (const HeldLine& line : held_) {
                write(line.content, line.end);
            }
        }
        held_.clear();
    }

    void writeCell(std::u32string_view row) {
        const std::u32string text = unquoted(row);
        Counts cellCounts;
        ++cellCounts.cellsOfLines;
        std::vector<std::u32string> lines;
        for (std::size_t begin = 0;;) {
            const std::size_t end = std::min(text.find(U'\n', begin), text.size());
            repairLine(std::u32string_view(text).substr(begin, end - begin), options_, cellCounts,
                       pieces_);
            lines.insert(lines.end(), pieces_.begin(), pieces_.end());
            if (end == text.size()) {
                break;
            }
            begin = end + 1;
        }
        // The list must not begin with a data line, or with none, where it began with a name.
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const std::u32string& l) { return !l.empty(); });
        if (!written_ && (first == lines.end() || classOf(*first) != LineClass::name)) {
            const Text left{"note/left-whole", {}};
            notes_.push_back(
                {lineNumber_ - held_.size() + 1, 1, wordsOf(left, Language::english), left});
            for (const HeldLine& line : held_) {
                write(line.content, line.end);
            }
            return;
        }
        counts_ += cellCounts;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            write(lines[k], k + 1 < lines.size() ? LineEnd::crLf : held_.back().end);
        }
    }

    void write(std::u32string_view content, LineEnd end) {
        written_ = written_ || !content.empty();
        *out_ += content;
        *out_ += lineEndOf(end);
    }

    const RepairOptions options_;
    std::u32string* out_ = nullptr;
    RowEnds rowEnds_;
    std::vector<HeldLine> held_;  // the lines of a row that goes on past a line break
    std::uint64_t lineNumber_ = 0;
    bool written_ = false;  // whether a line that holds anything was written
    Counts counts_;
    std::vector<RepairNote> notes_;
    std::vector<std::u32string> pieces_;
};

// The places in the text of a row, its lines joined by line feeds, as editors show them; asked
// for from its start to its end, so that a long row is read once.
class RowPlaces {
  public:
    RowPlaces(std::u32string_view row, std::uint64_t line) : row_(row), line_(line) {}

    // A note at offset, no earlier than the one asked for before.
    RepairNote at(std::size_t offset) {
        for (; read_ < offset; ++read_) {
            if (row_[read_] == U'\n') {
                ++line_;
                lineStart_ = read_ + 1;
            }
        }
        return {line_, offset - lineStart_ + 1, "", {}};
    }

  private:
    std::u32string_view row_;
    std::uint64_t line_;
    std::size_t read_ = 0;
    std::size_t lineStart_ = 0;
};

// A row repaired into pieces, the lines it becomes: its characters repaired, a quoted cell
// unquoted, and with --columns a sheet's row as its name line and data lines.
class RowRepair {
  public:
    explicit RowRepair(RepairOptions options) : options_(options) {}

    // The pieces of row, at rowLine; header says whether it is a sheet's header, left out, and
    // separator separates the sheet's cells.
    void repair(std::u32string_view row, std::uint64_t rowLine, bool header,
                std::optional<char32_t> separator, Counts& lineCounts, Notes& notes) {
        joinedTexts_.clear();
        // A line garbled by a wrong code page is restored whole, or left as it is.
        if (const std::size_t number = listNumberLength(row); number > 0 && !garbledLine(row)) {
            ++lineCounts.listNumbers;
            row.remove_prefix(number);
        }
        const auto cells =
            options_.columns && separator ? cellsOf(row, *separator, &cellStarts_) : std::nullopt;
        if (!cells || cells->size() < 2) {
            // Unquoted once the characters are repaired: a mark may stand before the quotation
            // mark that opens a cell.
            repairLine(row, options_, lineCounts, pieces);
            for (std::u32string& piece : pieces) {
                // Unquoted, a tab may stand at the start, or spaces before a digit; repaired,
                // the cell may be one in quotation marks again, as a second run would see it.
                while (isQuotedCell(piece)) {
                    ++lineCounts.unquoted;
                    repairLine(unquoted(piece), options_, lineCounts, cellPieces_);
                    piece = cellPieces_.front();
                }
            }
            return;
        }
        pieces.assign(1, U"");
        if (header) {
            notes.add(rowLine, 1, {"note/header", {}});
            return;
        }
        ++lineCounts.rows;
        RowPlaces places(row, rowLine);
        for (std::size_t k = 0; k < cells->size(); ++k) {
            const std::u32string_view cell = (*cells)[k];
            if (k > 0 && cell.empty()) {
                continue;
            }
            // Each line of a cell that holds line breaks, and where it begins in the row.
            std::size_t at = cellStarts_[k];
            for (std::size_t begin = 0;;) {
                const std::size_t end = std::min(cell.find(U'\n', begin), cell.size());
                repairLine(cell.substr(begin, end - begin), options_, lineCounts, cellPieces_);
                for (std::size_t p = 0; p < cellPieces_.size(); ++p) {
                    if (k == 0 && begin == 0 && p == 0) {
                        pieces.front() = cellPieces_.front();
                    } else {
                        addToRow(cellPieces_[p], places, at, lineCounts);
                    }
                }
                if (end == cell.size()) {
                    break;
                }
                begin = end + 1;
                at = row.find(U'\n', at) + 1;
            }
        }
    }

    // The notes of the text that the row just repaired put on its first line.
    void noteJoinedTexts(Notes& notes) {
        for (RepairNote& joined : joinedTexts_) {
            joined.text.parameters.push_back({"first", utf8Of(pieces.front())});
            notes.add(joined.line, joined.column, std::move(joined.text));
        }
        joinedTextsNoted_ += joinedTexts_.size();
        joinedTexts_.clear();
    }

    // The row is written as it was: nothing of its cells was joined.
    void forgetJoinedTexts() { joinedTexts_.clear(); }

    // Of the row repaired last; the caller's to change before they are written.
    std::vector<std::u32string> pieces;

  private:
    // A piece of a row's cells after its first: a data line below the row's first line when it
    // begins with a digit; else its text goes on that line, as on a line of its own it would
    // start a contract.
    void addToRow(const std::u32string& piece, RowPlaces& places, std::size_t at,
                  Counts& lineCounts) {
        if (addRowPiece(piece, pieces) != RowPiece::joined) {
            return;
        }
        ++lineCounts.textJoins;
        if (joinedTextsNoted_ + joinedTexts_.size() < notedPerKind) {
            joinedTexts_.push_back(places.at(at));
            joinedTexts_.back().text = {"note/joined-text", {{"text", utf8Of(piece)}}};
        }
    }

    const RepairOptions options_;
    std::vector<std::u32string> cellPieces_;  // of the cell being repaired
    std::vector<std::size_t> cellStarts_;     // of the row being repaired
    std::vector<RepairNote> joinedTexts_;     // of the row being repaired
    std::uint64_t joinedTextsNoted_ = 0;
};

// The contracts file of the list as it was and as repaired. As it was, a line goes on over a
// carriage return alone, as the encoder reads it.
class Sizes {
  public:
    // The class of the encoder's line that line begins; none for one that goes on the line
    // above.
    LineClass classOfLine(std::u32string_view line) const {
        return joined_ ? LineClass::empty : classOf(line);
    }

    // The next line of the list as it was.
    void addOriginal(const EditorLine& line) {
        if (joined_) {
            originalUnits_ += unitsOf(line.content);
        } else {
            originalClass_ = classOf(line.content);
            originalUnits_ = unitsOf(line.content);
        }
        joined_ = line.end == LineEnd::carriageReturn;
        if (!joined_) {
            original_.add(originalClass_, originalUnits_);
        }
    }

    void addRepaired(LineClass lineClass, std::uint64_t units) { repaired_.add(lineClass, units); }

    const Size& repaired() const { return repaired_; }

    // Whether line breaks, where they are put in, make a list too large that fits without them.
    bool tooLargeWithLineBreaks(bool lineBreaks) const {
        return lineBreaks && original_.fits() && !repaired_.fits();
    }

  private:
    bool joined_ = false;  // whether the encoder's line goes on from the editor's line above
    LineClass originalClass_ = LineClass::empty;  // of the encoder's line
    std::uint64_t originalUnits_ = 0;
    Size original_;
    Size repaired_;
};

// What a repair makes of the contracts, told: a name line that now begins with a digit is a
// data line of the contract above, and so are the data lines below a name line emptied.
class ContractChanges {
  public:
    // The k-th piece of the row at rowLine repaired, of class after; before is the class of
    // the row as it was.
    void add(std::size_t k, LineClass before, LineClass after, std::uint64_t rowLine,
             std::u32string_view piece, Notes& notes) {
        if (k == 0 && before == LineClass::name && after == LineClass::data) {
            notes.add(rowLine, 1, aboutContractAbove("note/became-data", {}));
        }
        if (k == 0 && before == LineClass::name && after == LineClass::empty) {
            emptiedName_ = rowLine;
        }
        if (after == LineClass::data && emptiedName_) {
            notes.add(*emptiedName_, 1,
                      aboutContractAbove("note/emptied", {"from", std::to_string(rowLine)}));
            emptiedName_.reset();
        }
        if (after == LineClass::name) {
            // Assigned in place: most lines are names, and the name keeps its room.
            if (!contract_) {
                contract_.emplace();
            }
            contract_->line = rowLine;
            contract_->name.assign(piece);
            emptiedName_.reset();
        }
    }

    // The contract of the name line at line, put back as it was.
    void putBack(std::uint64_t line, std::u32string_view name) {
        contract_ = {line, std::u32string(name)};
        emptiedName_.reset();
    }

  private:
    // The note of form on the contract above, with about when it is given: the form's
    // "-alone" variant where there is none.
    Text aboutContractAbove(std::string_view form, Parameter about) const {
        Text text{form, {}};
        if (!about.name.empty()) {
            text.parameters.push_back(std::move(about));
        }
        if (!contract_) {
            text.form = form == "note/emptied" ? "note/emptied-alone" : "note/became-data-alone";
            return text;
        }
        text.parameters.push_back({"line", std::to_string(contract_->line)});
        text.parameters.push_back({"name", utf8Of(contract_->name)});
        return text;
    }

    struct Contract {
        std::uint64_t line;
        std::u32string name;
    };
    std::optional<Contract> contract_;
    std::optional<std::uint64_t> emptiedName_;  // a blank name line emptied, before its data
};

// The start of the list, held back until the first row that holds anything repaired is
// written: repaired, the list must not begin with a data line where it did not, and the first
// row that held anything may have to be put back as it was.
class HeldStart {
  public:
    enum class Settled {
        notYet,           // nothing of the list is written yet
        asRepaired,       // the start is written repaired
        rowAsItWas,       // this row, the first that held anything, is written as it was
        firstRowAsItWas,  // the first row that held anything is put back as it was
    };

    bool settled() const { return settled_; }

    // Where the rows repaired go until the start is written.
    std::u32string& text() { return held_; }

    // The row as the list has it, its lines with their line ends between them, without an
    // end-of-file mark that text leaves out; needed for the first row that holds anything.
    std::u32string_view asItWas(std::span<const EditorLine> row, std::u32string_view text) {
        if (row.size() == 1 || firstLine_) {
            return text;
        }
        rowAsItWas_.clear();
        for (const EditorLine& line : row.first(row.size() - 1)) {
            rowAsItWas_ += line.content;
            rowAsItWas_ += line.end == LineEnd::lineFeed ? U"\n"
                           : line.end == LineEnd::crLf   ? U"\r\n"
                                                         : U"\r";
        }
        rowAsItWas_ += text.substr(text.rfind(U'\n') + 1);
        return rowAsItWas_;
    }

    // The row at rowLine, which holds something, repaired into pieces with lineCounts. The
    // counts of the first row that held anything wait until the start is written.
    Settled settle(std::uint64_t rowLine, std::u32string_view asItWas,
                   const std::vector<std::u32string>& pieces, Counts& lineCounts) {
        if (!firstLine_) {
            firstLine_ = rowLine;
            firstContent_ = asItWas;
            firstClass_ = classOf(asItWas);
        }
        const auto written = std::find_if(pieces.begin(), pieces.end(),
                                          [](const std::u32string& p) { return !p.empty(); });
        if (written == pieces.end()) {
            if (rowLine == *firstLine_) {
                firstAt_ = held_.size();
                firstCounts_ = lineCounts;
                lineCounts = {};
            }
            return Settled::notYet;
        }
        settled_ = true;
        if (classOf(*written) != LineClass::data || firstClass_ != LineClass::name) {
            return Settled::asRepaired;
        }
        return rowLine == *firstLine_ ? Settled::rowAsItWas : Settled::firstRowAsItWas;
    }

    // After the row at rowLine is written to text().
    void written(std::uint64_t rowLine) {
        if (!settled_ && rowLine == firstLine_) {
            firstEnd_ = held_.size();
        }
    }

    // Puts the first row that held anything back in text() as it was.
    void putBackFirst() { held_.replace(firstAt_, firstEnd_ - firstAt_, firstContent_); }

    std::uint64_t firstLine() const { return *firstLine_; }
    std::u32string_view firstContent() const { return firstContent_; }
    // The repairs of the first row that held anything, once the start is written repaired.
    const Counts& firstCounts() const { return firstCounts_; }

  private:
    bool settled_ = false;
    std::u32string held_;
    std::u32string rowAsItWas_;
    std::optional<std::uint64_t> firstLine_;  // the first line that held anything
    std::u32string firstContent_;
    LineClass firstClass_ = LineClass::empty;
    std::size_t firstAt_ = 0;  // where in held_ what was made of it stands
    std::size_t firstEnd_ = 0;
    Counts firstCounts_;
};

// Whether the tabs of the list repaired are as they should be: a sheet whose cells tabs
// separate keeps them for --fix --columns. The list's lines tell before the repair, the lines
// repaired after it.
class SheetTabs {
  public:
    explicit SheetTabs(RepairOptions options) : options_(options) {}

    // A line of the list as it was.
    void addLine(std::u32string_view line) {
        if (!options_.columns && options_.text) {  // for the tabs of a sheet, which change no size
            sheet_.add(line);
        }
    }

    void addRepaired(std::u32string_view line) {
        if (options_.innerTabs == InnerTabs::keep) {
            repairedSheet_.add(line);
        }
    }

    void finish(RepairSummary& summary) {
        sheet_.finish();
        repairedSheet_.finish();
        const auto isSheetOfTabs = [](const ColumnGuess& guess) {
            const auto sheet = guess.sheet();
            return sheet && sheet->separator == U'\t';
        };
        if (options_.innerTabs == InnerTabs::keep && isSheetOfTabs(repairedSheet_)) {
            summary.lines.push_back({"repair/csv-columns-tabs", {}});
        } else if (options_.innerTabs == InnerTabs::keep) {
            summary.tabsAgain = InnerTabs::spaces;
        } else if (options_.innerTabs == InnerTabs::spacesUnlessSheet && !options_.columns &&
                   isSheetOfTabs(sheet_)) {
            summary.tabsAgain = InnerTabs::keep;
        }
    }

  private:
    const RepairOptions options_;
    ColumnGuess sheet_;          // of the list's lines, without --columns
    ColumnGuess repairedSheet_;  // of the lines repaired, keeping the inner tabs
};

// What the repairs did, counted for the summary.
struct Tally {
    Counts counts;
    std::uint64_t carriageReturns = 0;
    std::uint64_t endOfFileMarks = 0;  // removed at the end of the list

    void summarise(RepairSummary& summary) const {
        for (std::size_t i = 0; i < counts.characters.size(); ++i) {
            if (counts.characters[i] > 0) {
                summary.repairs.push_back({lookAlikes[i].ch, counts.characters[i]});
            }
        }
        const std::pair<std::uint64_t, std::string_view> lineRepairs[] = {
            {counts.blanks, "repair/blank-line"},
            {counts.trailing, "repair/trailing-space"},
            {counts.leading, "repair/indented-data-line"},
            {carriageReturns, "repair/lone-cr"},
            {counts.joins, "repair/joined-files"},
            {counts.unquoted, "repair/csv-quoted"},
            {counts.cellsOfLines, "repair/csv-line-break"},
            {counts.listNumbers, "repair/list-numbering"},
            {endOfFileMarks, "repair/end-of-file-mark"},
            {counts.rows, "repair/csv-columns"},
            {counts.textJoins, "repair/csv-columns-text"},
            {counts.restored, "repair/garbled-hebrew"},
            {counts.entities, "repair/html-entity"},
        };
        for (const auto& [count, form] : lineRepairs) {
            if (count > 0) {
                summary.lines.push_back({form, {{"count", std::to_string(count)}}});
            }
        }
    }
};

}  // namespace

// The repair of a list, row by row: each row repaired into pieces and written, the start of the
// list held back until it is settled, and what was done counted and told.
struct ListRepairer::State {
    explicit State(RepairOptions repairOptions)
        : options(repairOptions), rowRepair(options), tabs(options) {
        notes.wanted = options.text;
    }

    // A line of the list; a sheet's row is repaired once it is read whole.
    void take(const EditorLine& line) {
        ++linesTaken;
        // A line held only in part cannot be written repaired, nor is anything after it.
        if (tooLongLine || line.length > line.content.size()) {
            tooLongLine = tooLongLine.value_or(linesTaken);
            return;
        }
        if (options.columns) {
            sheetRows.add(line);
        } else {
            repair({&line, 1}, line.content, false);
        }
    }

    // The lines of a row, repaired; text is theirs, joined by line feeds.
    void repair(std::span<const EditorLine> row, std::u32string_view text, bool header) {
        const std::uint64_t rowLine = lineNumber + 1;
        const LineClass before = sizes.classOfLine(row.front().content);
        if (!options.columns && start.settled() && cells.idle() &&
            (row.front().end == LineEnd::lineFeed || row.front().end == LineEnd::crLf) &&
            isPlainLine(text)) {
            writeAsItIs(row.front(), rowLine, before);
            return;
        }
        for (const EditorLine& line : row) {
            ++lineNumber;
            sizes.addOriginal(line);
            tabs.addLine(line.content);
        }
        const LineEnd end = row.back().end;
        if (end == LineEnd::none && endOfFileMarkAt(text) < text.size()) {
            withoutMark.assign(text);
            tally.endOfFileMarks += removeEndOfFileMark(withoutMark);
            text = withoutMark;
        }
        if (start.settled() || text.empty()) {
            // Counted straight into the list's counts: a line's own, a long table of
            // zeros, are needed only until the list is settled, and only for a row that
            // holds something.
            repairRow(text, rowLine, header, end, tally.counts);
        } else {
            Counts lineCounts;
            repairRow(text, rowLine, header, end, lineCounts);
            if (settle(rowLine, start.asItWas(row, text), lineCounts)) {
                rowRepair.forgetJoinedTexts();
            }
            tally.counts += lineCounts;
        }
        rowRepair.noteJoinedTexts(notes);
        write(rowLine, before, end);
    }

    void repairRow(std::u32string_view text, std::uint64_t rowLine, bool header, LineEnd end,
                   Counts& lineCounts) {
        rowRepair.repair(text, rowLine, header, sheetRows.separator(), lineCounts, notes);
        // The repair of the list's last row may end in an end-of-file mark that it did not: a
        // quoted cell's, once unquoted.
        if (end == LineEnd::none) {
            if (const std::uint64_t removed = removeEndOfFileMark(rowRepair.pieces.back())) {
                tally.endOfFileMarks += removed;
                repairShape(rowRepair.pieces.back(), lineCounts);
            }
        }
    }

    // Whether the row, at rowLine, is written as it was.
    bool settle(std::uint64_t rowLine, std::u32string_view asItWas, Counts& lineCounts) {
        const HeldStart::Settled settled =
            start.settle(rowLine, asItWas, rowRepair.pieces, lineCounts);
        if (settled == HeldStart::Settled::notYet) {
            return false;
        }
        if (settled == HeldStart::Settled::asRepaired) {
            tally.counts += start.firstCounts();
        } else if (settled == HeldStart::Settled::rowAsItWas) {
            rowRepair.pieces = {std::u32string(asItWas)};
            lineCounts = {};
        } else {
            if (options.text) {
                start.putBackFirst();
            }
            sizes.addRepaired(LineClass::name, unitsOf(start.firstContent()));
            changes.putBack(start.firstLine(), start.firstContent());
        }
        if (settled != HeldStart::Settled::asRepaired) {
            notes.add(start.firstLine(), 1, {"note/left-whole", {}});
        }
        if (options.text) {
            cells.text(start.text(), *out);
            start.text().clear();
        }
        return settled == HeldStart::Settled::rowAsItWas;
    }

    // Writes line, the row at rowLine, plain, as the repair of any row would:
    // the same sizes, changes and tabs, with no pieces to make.
    void writeAsItIs(const EditorLine& line, std::uint64_t rowLine, LineClass before) {
        ++lineNumber;
        sizes.addOriginal(line);
        tabs.addLine(line.content);
        const LineClass after = classOf(line.content);
        sizes.addRepaired(after, line.content.size());  // a unit each: all are in the table
        changes.add(0, before, after, rowLine, line.content, notes);
        tabs.addRepaired(line.content);
        if (options.text) {
            cells.plainLine(line.content, line.end, *out);
        }
    }

    // Writes the pieces of the row at rowLine, which ends as end says; before is its class as it
    // was.
    void write(std::uint64_t rowLine, LineClass before, LineEnd end) {
        // A carriage return alone ends the last piece as a line break, where they may be put in.
        LineEnd lastEnd = end;
        if (end == LineEnd::carriageReturn && options.lineBreaks) {
            ++tally.carriageReturns;
            lastEnd = LineEnd::crLf;
        }
        const std::vector<std::u32string>& pieces = rowRepair.pieces;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const std::u32string& piece = pieces[k];
            const LineClass after = classOf(piece);
            sizes.addRepaired(after, unitsOf(piece));
            changes.add(k, before, after, rowLine, piece, notes);
            tabs.addRepaired(piece);
            const LineEnd pieceEnd = k + 1 < pieces.size() ? LineEnd::crLf : lastEnd;
            if (!options.text) {
                continue;  // only the size is wanted
            }
            if (start.settled()) {
                cells.line(piece, pieceEnd, *out);
            } else {
                start.text() += piece;
                start.text() += k + 1 < pieces.size() ? U"\r\n" : U"";
            }
        }
        start.written(rowLine);
        if (!start.settled() && options.text) {
            start.text() += lineEndOf(lastEnd);
        }
    }

    RepairSummary finish(std::u32string& to) {
        out = &to;
        lines.finish();
        if (!tooLongLine) {
            sheetRows.finish();
        }
        if (!start.settled()) {
            tally.counts += start.firstCounts();
        }
        cells.text(start.text(), to);
        start.text().clear();
        cells.finish(to, tally.counts, notes.list);
        RepairSummary summary;
        tally.summarise(summary);
        tabs.finish(summary);
        std::stable_sort(notes.list.begin(), notes.list.end(),
                         [](const RepairNote& a, const RepairNote& b) { return a.line < b.line; });
        summary.notes = std::move(notes.list);
        summary.tooLargeWithLineBreaks = sizes.tooLargeWithLineBreaks(options.lineBreaks);
        summary.contracts = sizes.repaired().contracts;
        summary.fileSize = sizes.repaired().bytes;
        summary.tooLongLine = tooLongLine;
        return summary;
    }

    const RepairOptions options;
    std::u32string* out = nullptr;      // where add writes
    CellsOfLinesRepair cells{options};  // which the lines repaired go through
    EditorLines lines{[this](const EditorLine& line) { take(line); }};
    SheetRows sheetRows{[this](std::span<const EditorLine> row, std::u32string_view text,
                               bool header) { repair(row, text, header); }};
    std::uint64_t linesTaken = 0;  // from EditorLines, some of them held still
    std::uint64_t lineNumber = 0;  // of the last line repaired
    std::optional<std::uint64_t> tooLongLine;
    std::u32string withoutMark;  // the last row, its end-of-file mark removed
    RowRepair rowRepair;
    HeldStart start;
    Sizes sizes;
    ContractChanges changes;
    SheetTabs tabs;
    Tally tally;
    Notes notes;
};

ListRepairer::ListRepairer(RepairOptions options) : state_(std::make_unique<State>(options)) {}

ListRepairer::~ListRepairer() = default;

void ListRepairer::add(std::u32string_view piece, std::u32string& out) {
    state_->out = &out;
    state_->lines.add(piece);
}

RepairSummary ListRepairer::finish(std::u32string& out) {
    return state_->finish(out);
}

RepairedText repairList(std::u32string_view text, bool columns) {
    RepairedText repaired;
    RepairOptions options{true, columns};
    do {
        options.lineBreaks = options.lineBreaks && !repaired.summary.tooLargeWithLineBreaks;
        options.innerTabs = repaired.summary.tabsAgain.value_or(options.innerTabs);
        ListRepairer repairer(options);
        repaired.text.clear();
        repairer.add(text, repaired.text);
        repaired.summary = repairer.finish(repaired.text);
    } while (repaired.summary.tooLargeWithLineBreaks || repaired.summary.tabsAgain);
    return repaired;
}

}  // namespace ce
