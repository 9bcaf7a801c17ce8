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

// A line of the list held, with its own copy of its characters.
struct HeldLine {
    std::u32string content;
    LineEnd end;
};

// A row of a sheet held: its lines, and their text joined by line feeds.
struct HeldRow {
    std::vector<HeldLine> lines;
    std::u32string text;
};

std::vector<EditorLine> viewsOf(const std::vector<HeldLine>& lines) {
    std::vector<EditorLine> views;
    for (const HeldLine& line : lines) {
        views.push_back({line.content, line.end, line.content.size()});
    }
    return views;
}

HeldRow heldRow(std::span<const EditorLine> row, std::u32string_view text) {
    HeldRow held{{}, std::u32string(text)};
    for (const EditorLine& line : row) {
        held.lines.push_back({std::u32string(line.content), line.end});
    }
    return held;
}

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

}  // namespace

struct ListRepairer::State {
    explicit State(RepairOptions repairOptions)
        : options(repairOptions), lineBreaks(options.lineBreaks), columns(options.columns) {}

    // A line of the list; a sheet's row is repaired once it is read whole.
    void take(const EditorLine& line) {
        ++linesTaken;
        // A line held only in part cannot be written repaired, nor is anything after it.
        if (tooLongLine || line.length > line.content.size()) {
            tooLongLine = tooLongLine.value_or(linesTaken);
            return;
        }
        if (!columns) {
            repair({&line, 1}, line.content, false);
            return;
        }
        const RowEnds::After after = rowEnds.add(line.content);
        if (after == RowEnds::After::rowEnds && rowLines.empty()) {
            takeRow({&line, 1}, line.content);  // most rows: one line, read where it stands
            return;
        }
        rowLines.push_back({std::u32string(line.content), line.end});
        if (after != RowEnds::After::rowGoesOn) {
            takeRowLines(after == RowEnds::After::rowEnds);
        }
    }

    // The lines held of a row: one row when it ended, else rows of their own.
    void takeRowLines(bool ended) {
        const std::vector<EditorLine> row = viewsOf(rowLines);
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
        rowLines.clear();
    }

    // A row of a sheet, its lines and its text, the lines joined by line feeds. The first row
    // that holds anything and may be a header waits, with the rows below it, until they tell.
    void takeRow(std::span<const EditorLine> row, std::u32string_view text) {
        if (row.size() > 1 && !splitsInCells(text)) {
            for (const EditorLine& line : row) {
                takeRow({&line, 1}, line.content);
            }
            return;
        }
        if (header.open()) {
            waiting.push_back(heldRow(row, text));
            if (!text.empty()) {
                header.below(cellsOf(text.substr(listNumberLength(text)), *separator));
                if (!header.open()) {
                    repairWaiting();
                }
            }
            return;
        }
        if (!separator && !text.empty()) {
            // A Word list's number is no cell of a sheet.
            const std::u32string_view cells = text.substr(listNumberLength(text));
            separator = separatorOf(cells).value_or(U'\t');
            header.first(cellsOf(cells, *separator));
            if (header.open()) {
                waiting.push_back(heldRow(row, text));
                return;
            }
        }
        repair(row, text, false);
    }

    // Whether text, a row of several lines, is one of several cells: else its lines are rows of
    // their own, as no line break of a cell stands in them.
    bool splitsInCells(std::u32string_view text) const {
        const std::optional<char32_t> by = separator ? separator : separatorOf(text);
        const auto cells = by ? cellsOf(text, *by) : std::nullopt;
        return cells && cells->size() > 1;
    }

    void repairWaiting() {
        const std::vector<HeldRow> rows = std::move(waiting);
        waiting.clear();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::vector<EditorLine> row = viewsOf(rows[k].lines);
            repair(row, rows[k].text, k == 0 && header.header());
        }
    }

    // The row repaired into pieces: a sheet's row as its name line and data lines, a quoted
    // cell without its quotation marks; header says whether it is a sheet's header, left out.
    void repairRow(std::u32string_view row, std::uint64_t rowLine, bool header,
                   Counts& lineCounts) {
        joinedTexts.clear();
        // A line garbled by a wrong code page is restored whole, or left as it is.
        if (const std::size_t number = listNumberLength(row); number > 0 && !garbledLine(row)) {
            ++lineCounts.listNumbers;
            row.remove_prefix(number);
        }
        const auto cells =
            columns && separator ? cellsOf(row, *separator, &cellStarts) : std::nullopt;
        if (!cells || cells->size() < 2) {
            // Unquoted once the characters are repaired: a mark may stand before the quotation
            // mark that opens a cell.
            repairLine(row, options, lineCounts, pieces);
            for (std::u32string& piece : pieces) {
                // Unquoted, a tab may stand at the start, or spaces before a digit; repaired,
                // the cell may be one in quotation marks again, as a second run would see it.
                while (isQuotedCell(piece)) {
                    ++lineCounts.unquoted;
                    repairLine(unquoted(piece), options, lineCounts, cellPieces);
                    piece = cellPieces.front();
                }
            }
            return;
        }
        pieces.assign(1, U"");
        if (header) {
            note(rowLine, 1, {"note/header", {}});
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
            std::size_t at = cellStarts[k];
            for (std::size_t begin = 0;;) {
                const std::size_t end = std::min(cell.find(U'\n', begin), cell.size());
                repairLine(cell.substr(begin, end - begin), options, lineCounts, cellPieces);
                for (std::size_t p = 0; p < cellPieces.size(); ++p) {
                    if (k == 0 && begin == 0 && p == 0) {
                        pieces.front() = cellPieces.front();
                    } else {
                        addToRow(cellPieces[p], places, at, lineCounts);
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

    // A piece of a row's cells after its first: a data line below the row's first line when it
    // begins with a digit; else its text goes on that line, as on a line of its own it would
    // start a contract.
    void addToRow(const std::u32string& piece, RowPlaces& places, std::size_t at,
                  Counts& lineCounts) {
        if (addRowPiece(piece, pieces) != RowPiece::joined) {
            return;
        }
        ++lineCounts.textJoins;
        if (joinedTextsNoted + joinedTexts.size() < notedPerKind) {
            joinedTexts.push_back(places.at(at));
            joinedTexts.back().text = {"note/joined-text", {{"text", utf8Of(piece)}}};
        }
    }

    // The notes of the text that the row just repaired put on its first line.
    void noteJoinedTexts() {
        for (RepairNote& joined : joinedTexts) {
            joined.text.parameters.push_back({"first", utf8Of(pieces.front())});
            note(joined.line, joined.column, std::move(joined.text));
        }
        joinedTextsNoted += joinedTexts.size();
        joinedTexts.clear();
    }

    // The lines of a row, repaired; text is theirs, joined by line feeds.
    void repair(std::span<const EditorLine> row, std::u32string_view text, bool header) {
        const std::uint64_t rowLine = lineNumber + 1;
        // A line that goes on the line above for the encoder has no class of its own.
        const LineClass before = joined ? LineClass::empty : classOf(row.front().content);
        for (const EditorLine& line : row) {
            ++lineNumber;
            if (joined) {
                originalUnits += unitsOf(line.content);
            } else {
                originalClass = classOf(line.content);
                originalUnits = unitsOf(line.content);
            }
            if (!columns && options.text) {  // for the tabs of a sheet, which change no size
                sheet.add(line.content);
            }
            joined = line.end == LineEnd::carriageReturn;
            if (!joined) {
                original.add(originalClass, originalUnits);
            }
        }
        const LineEnd end = row.back().end;
        if (end == LineEnd::none && endOfFileMarkAt(text) < text.size()) {
            withoutMark.assign(text);
            removeEndOfFileMark(withoutMark);
            text = withoutMark;
        }
        if (settled || text.empty()) {
            // Counted straight into the list's counts: a line's own, a long table of
            // zeros, are needed only until the list is settled, and only for a row that
            // holds something.
            repairRow(text, rowLine, header, counts);
            repairLastRow(end, counts);
        } else {
            Counts lineCounts;
            repairRow(text, rowLine, header, lineCounts);
            repairLastRow(end, lineCounts);
            if (settle(rowLine, asItWas(row, text), lineCounts)) {
                joinedTexts.clear();
            }
            counts += lineCounts;
        }
        noteJoinedTexts();
        // A carriage return alone ends the last piece as a line break, where they may be put in.
        LineEnd lastEnd = end;
        if (end == LineEnd::carriageReturn && lineBreaks) {
            ++carriageReturns;
            lastEnd = LineEnd::crLf;
        }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const std::u32string& piece = pieces[k];
            const LineClass after = classOf(piece);
            repaired.add(after, unitsOf(piece));
            if (k == 0 && before == LineClass::name && after == LineClass::data) {
                note(rowLine, 1, aboutContractAbove("note/became-data", {}));
            }
            if (k == 0 && before == LineClass::name && after == LineClass::empty) {
                emptiedName = rowLine;
            }
            if (after == LineClass::data && emptiedName) {
                note(*emptiedName, 1,
                     aboutContractAbove("note/emptied", {"from", std::to_string(rowLine)}));
                emptiedName.reset();
            }
            if (after == LineClass::name) {
                // Assigned in place: most lines are names, and the name keeps its room.
                if (!contract) {
                    contract.emplace();
                }
                contract->line = rowLine;
                contract->name.assign(piece);
                emptiedName.reset();
            }
            if (options.innerTabs == InnerTabs::keep) {
                repairedSheet.add(piece);
            }
            const LineEnd pieceEnd = k + 1 < pieces.size() ? LineEnd::crLf : lastEnd;
            if (!options.text) {
                continue;  // only the size is wanted
            }
            if (settled) {
                cells.line(piece, pieceEnd, *out);
            } else {
                held += piece;
                held += k + 1 < pieces.size() ? U"\r\n" : U"";
            }
        }
        if (!settled && rowLine == firstLine) {
            firstEnd = held.size();
        }
        if (!settled && options.text) {
            held += lineEndOf(lastEnd);
        }
    }

    // The row as the list has it, its lines with their line ends between them, without an
    // end-of-file mark that text leaves out; needed for the first row that holds anything.
    std::u32string_view asItWas(std::span<const EditorLine> row, std::u32string_view text) {
        if (row.size() == 1 || firstLine) {
            return text;
        }
        rowAsItWas.clear();
        for (const EditorLine& line : row.first(row.size() - 1)) {
            rowAsItWas += line.content;
            rowAsItWas += line.end == LineEnd::lineFeed ? U"\n"
                          : line.end == LineEnd::crLf   ? U"\r\n"
                                                        : U"\r";
        }
        rowAsItWas += text.substr(text.rfind(U'\n') + 1);
        return rowAsItWas;
    }

    // Takes the end-of-file mark, all its U+001A, out of text, the list's last line or what
    // its repair ends in; whether there was one. What looks blank among them stays for the
    // repair of the line, which counts it.
    bool removeEndOfFileMark(std::u32string& text) {
        const auto at = text.begin() + static_cast<std::ptrdiff_t>(endOfFileMarkAt(text));
        const auto kept = std::remove(at, text.end(), endOfFileMark);
        const auto removed = static_cast<std::uint64_t>(text.end() - kept);
        endOfFileMarks += removed;
        text.erase(kept, text.end());
        return removed > 0;
    }

    // The repair of the list's last row, which ends as end says, may end in an end-of-file
    // mark that it did not: a quoted cell's, once unquoted.
    void repairLastRow(LineEnd end, Counts& lineCounts) {
        if (end == LineEnd::none && removeEndOfFileMark(pieces.back())) {
            repairShape(pieces.back(), lineCounts);
        }
    }

    // Until the first line that holds anything repaired is written, the lines before it are
    // held back: repaired, the list must not begin with a data line where it did not, and
    // the first line that held anything may have to be put back as it was.
    // Whether the row, at rowLine, is written as it was.
    bool settle(std::uint64_t rowLine, std::u32string_view asItWas, Counts& lineCounts) {
        if (!firstLine) {
            firstLine = rowLine;
            firstContent = asItWas;
            firstClass = classOf(asItWas);
        }
        const auto written = std::find_if(pieces.begin(), pieces.end(),
                                          [](const std::u32string& p) { return !p.empty(); });
        if (written == pieces.end()) {
            if (rowLine == *firstLine) {
                firstAt = held.size();
                firstCounts = lineCounts;
                lineCounts = {};
            }
            return false;
        }
        settled = true;
        const bool refused = classOf(*written) == LineClass::data && firstClass == LineClass::name;
        if (refused && rowLine == *firstLine) {
            pieces = {std::u32string(asItWas)};
            lineCounts = {};
        } else if (refused) {
            if (options.text) {
                held.replace(firstAt, firstEnd - firstAt, firstContent);
            }
            repaired.add(LineClass::name, unitsOf(firstContent));
            contract = {*firstLine, firstContent};
            emptiedName.reset();
        } else {
            counts += firstCounts;
        }
        if (refused) {
            note(*firstLine, 1, {"note/left-whole", {}});
        }
        if (options.text) {
            cells.text(held, *out);
            held.clear();
        }
        return refused && rowLine == *firstLine;
    }

    // The note of form on the contract above, with about when it is given: the form's
    // "-alone" variant where there is none.
    Text aboutContractAbove(std::string_view form, Parameter about) const {
        Text text{form, {}};
        if (!about.name.empty()) {
            text.parameters.push_back(std::move(about));
        }
        if (!contract) {
            text.form = form == "note/emptied" ? "note/emptied-alone" : "note/became-data-alone";
            return text;
        }
        text.parameters.push_back({"line", std::to_string(contract->line)});
        text.parameters.push_back({"name", utf8Of(contract->name)});
        return text;
    }

    void note(std::uint64_t line, std::uint64_t column, Text text) {
        if (options.text) {
            std::string message = wordsOf(text, Language::english);
            notes.push_back({line, column, std::move(message), std::move(text)});
        }
    }

    RepairSummary finish(std::u32string& to) {
        out = &to;
        lines.finish();
        if (!rowLines.empty() && !tooLongLine) {
            takeRowLines(false);  // a quoted cell that does not end: its lines are rows
        }
        if (header.open() && !tooLongLine) {
            repairWaiting();  // no row below told: no header
        }
        sheet.finish();
        repairedSheet.finish();
        if (!settled) {
            counts += firstCounts;
        }
        cells.text(held, to);
        held.clear();
        cells.finish(to, counts, notes);
        RepairSummary summary;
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
        const auto isSheetOfTabs = [](const ColumnGuess& guess) {
            const auto sheet = guess.sheet();
            return sheet && sheet->separator == U'\t';
        };
        if (options.innerTabs == InnerTabs::keep && isSheetOfTabs(repairedSheet)) {
            summary.lines.push_back({"repair/csv-columns-tabs", {}});
        } else if (options.innerTabs == InnerTabs::keep) {
            summary.tabsAgain = InnerTabs::spaces;
        } else if (options.innerTabs == InnerTabs::spacesUnlessSheet && !columns &&
                   isSheetOfTabs(sheet)) {
            summary.tabsAgain = InnerTabs::keep;
        }
        std::stable_sort(notes.begin(), notes.end(),
                         [](const RepairNote& a, const RepairNote& b) { return a.line < b.line; });
        summary.notes = std::move(notes);
        summary.tooLargeWithLineBreaks = lineBreaks && original.fits() && !repaired.fits();
        summary.contracts = repaired.contracts;
        summary.fileSize = repaired.bytes;
        summary.tooLongLine = tooLongLine;
        return summary;
    }

    const RepairOptions options;
    const bool lineBreaks;
    const bool columns;
    std::optional<char32_t> separator;  // of the sheet's cells, from its first row
    RowEnds rowEnds;
    std::vector<HeldLine> rowLines;  // of a row that goes on past a line break
    HeaderGuess header;
    std::vector<HeldRow> waiting;         // a first row that may be a header, and the rows below it
    std::vector<std::size_t> cellStarts;  // of the row being repaired
    std::vector<RepairNote> joinedTexts;  // of the row being repaired
    std::uint64_t joinedTextsNoted = 0;
    std::u32string rowAsItWas;
    std::u32string* out = nullptr;      // where add writes
    CellsOfLinesRepair cells{options};  // which the lines repaired go through
    EditorLines lines{[this](const EditorLine& line) { take(line); }};
    std::uint64_t linesTaken = 0;  // from EditorLines, some of them held still
    std::uint64_t lineNumber = 0;  // of the last line repaired
    bool joined = false;  // whether the encoder's line goes on from the editor's line above
    LineClass originalClass = LineClass::empty;  // of the encoder's line
    std::uint64_t originalUnits = 0;
    Size original;
    Size repaired;
    Counts counts;
    std::uint64_t carriageReturns = 0;
    std::uint64_t endOfFileMarks = 0;  // removed at the end of the list
    std::u32string withoutMark;        // the last row, its end-of-file mark removed
    ColumnGuess sheet;                 // of the list's lines, without --columns
    ColumnGuess repairedSheet;         // of the lines repaired, keeping the inner tabs
    struct Contract {
        std::uint64_t line;
        std::u32string name;
    };
    std::optional<Contract> contract;
    std::optional<std::uint64_t> emptiedName;  // a blank name line emptied, before its data
    std::optional<std::uint64_t> tooLongLine;
    std::vector<RepairNote> notes;
    // Until the first line that holds anything repaired is written.
    bool settled = false;
    std::u32string held;
    std::vector<std::u32string> pieces;      // of the line being repaired
    std::vector<std::u32string> cellPieces;  // of the cell being repaired
    std::optional<std::uint64_t> firstLine;  // the first line that held anything
    std::u32string firstContent;
    LineClass firstClass = LineClass::empty;
    std::size_t firstAt = 0;  // where in held what was made of it stands
    std::size_t firstEnd = 0;
    Counts firstCounts;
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
