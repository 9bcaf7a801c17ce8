#include "check/repair_list.h"

#include <algorithm>
#include <array>
#include <optional>

#include "check/list_text.h"
#include "check/look_alikes.h"
#include "check/spreadsheet.h"
#include "decoding/char_table.h"
#include "format/contracts_format.h"

namespace ce {

namespace {

enum class LineClass { empty, name, data };

LineClass classOf(std::u32string_view line) {
    if (line.empty()) {
        return LineClass::empty;
    }
    const bool digit = line[0] <= 0xFFFF && isDigitCode(codeOf(static_cast<char16_t>(line[0])));
    return digit ? LineClass::data : LineClass::name;
}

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
    bool fromLine = false;  // whether the current piece took any of the line's characters
    const auto breakLine = [&] {
        counts.blanks += fromLine && pieces.back().empty();
        repairShape(pieces.back(), counts);
        pieces.emplace_back();
        fromLine = false;
    };
    // Between the first and the last character that does not look blank.
    std::size_t firstText = line.size();
    std::size_t lastText = 0;
    if (options.innerTabs == InnerTabs::keep) {
        const auto text = [](char32_t c) { return !looksBlank(c); };
        firstText =
            static_cast<std::size_t>(std::find_if(line.begin(), line.end(), text) - line.begin());
        lastText =
            line.size() - static_cast<std::size_t>(std::find_if(line.rbegin(), line.rend(), text) -
                                                   line.rbegin());
    }
    // Most lines hold only table characters, which need no repair: one copy.
    const bool plain = std::all_of(line.begin(), line.end(), [](char32_t c) {
        return c <= 0xFFFF && codeOf(static_cast<char16_t>(c)) != unmappedCode;
    });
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
            (c == U'\t' && ((i > firstText && i < lastText) ||
                            isTabBeforeNumber(pieces.back(), line.substr(i + 1))))) {
            pieces.back() += c;
        } else if (joint) {
            ++counts.joins;
            breakLine();
        } else {
            ++counts.characters[static_cast<std::size_t>(row - lookAlikes.data())];
            if (breaks) {
                breakLine();
            } else {
                pieces.back().append(row->replacement.begin(), row->replacement.end());
            }
        }
    }
    counts.blanks += fromLine && pieces.back().empty();
    repairShape(pieces.back(), counts);
}

std::string quoted(std::u32string_view name) {
    std::string text = "\"";
    text += utf8Of(name);
    text += '"';
    return text;
}

}  // namespace

struct ListRepairer::State {
    explicit State(RepairOptions repairOptions)
        : options(repairOptions), lineBreaks(options.lineBreaks), columns(options.columns) {}

    // The line repaired into pieces: a sheet's row as its name line and data lines, a quoted
    // cell without its quotation marks.
    void repairRow(std::u32string_view row, Counts& lineCounts) {
        if (!columns) {
            // Unquoted once the characters are repaired: a mark may stand before the quotation
            // mark that opens a cell.
            repairLine(row, options, lineCounts, pieces);
            for (std::u32string& piece : pieces) {
                if (isQuotedCell(piece)) {
                    // Unquoted, a tab may stand at the start, or spaces before a digit.
                    ++lineCounts.unquoted;
                    repairLine(unquoted(piece), options, lineCounts, cellPieces);
                    piece = cellPieces.front();
                }
            }
            return;
        }
        if (!separator && !row.empty()) {
            separator = separatorOf(row).value_or(U'\t');
        }
        const auto cells = separator ? cellsOf(row, *separator) : std::nullopt;
        if (!cells || cells->size() < 2) {
            repairLine(row, options, lineCounts, pieces);
            return;
        }
        pieces.assign(1, U"");
        if (!rowSeen) {
            rowSeen = true;
            if (std::none_of(cells->begin() + 1, cells->end(), [](const std::u32string& cell) {
                    return classOf(cell) == LineClass::data;
                })) {
                note(lineNumber, "the first row is a header: left out, as it names no contract");
                return;
            }
        }
        ++lineCounts.rows;
        pieces.clear();
        for (std::size_t k = 0; k < cells->size(); ++k) {
            if (k == 0 || !(*cells)[k].empty()) {
                repairLine((*cells)[k], options, lineCounts, cellPieces);
                pieces.insert(pieces.end(), cellPieces.begin(), cellPieces.end());
            }
        }
    }

    void repair(const EditorLine& whole) {
        ++lineNumber;
        // A line held only in part cannot be written repaired, nor is anything after it.
        if (tooLongLine || whole.length > whole.content.size()) {
            tooLongLine = tooLongLine.value_or(lineNumber);
            return;
        }
        // A line that goes on the line above for the encoder has no class of its own.
        const LineClass before = joined ? LineClass::empty : classOf(whole.content);
        if (joined) {
            originalUnits += unitsOf(whole.content);
        } else {
            originalClass = classOf(whole.content);
            originalUnits = unitsOf(whole.content);
        }
        if (!columns && options.text) {  // for the tabs of a sheet, which change no size
            sheet.add(whole.content);
        }
        EditorLine line = whole;
        if (line.end == LineEnd::none && endOfFileMarkAt(line.content) < line.content.size()) {
            withoutMark.assign(line.content);
            removeEndOfFileMark(withoutMark);
            line.content = withoutMark;
        }
        joined = line.end == LineEnd::carriageReturn;
        if (line.end != LineEnd::carriageReturn) {
            original.add(originalClass, originalUnits);
        }
        if (settled || line.content.empty()) {
            // Counted straight into the list's counts: a line's own, a long table of
            // zeros, are needed only until the list is settled, and only for a line that
            // holds something.
            repairRow(line.content, counts);
            repairLastRow(line, counts);
        } else {
            Counts lineCounts;
            repairRow(line.content, lineCounts);
            repairLastRow(line, lineCounts);
            if (!line.content.empty()) {
                settle(line, pieces, lineCounts);
            }
            counts += lineCounts;
        }
        std::u32string& to = !options.text ? unwritten : settled ? *out : held;
        unwritten.clear();
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const std::u32string& piece = pieces[k];
            const LineClass after = classOf(piece);
            repaired.add(after, unitsOf(piece));
            if (k == 0 && before == LineClass::name && after == LineClass::data) {
                note(lineNumber,
                     "repaired, the line begins with a digit: it is now a data line of " +
                         contractAbove());
            }
            if (k == 0 && before == LineClass::name && after == LineClass::empty) {
                emptiedName = lineNumber;
            }
            if (after == LineClass::data && emptiedName) {
                note(*emptiedName,
                     "emptied, the line no longer starts a contract: the data lines below it, "
                     "from line " +
                         std::to_string(lineNumber) + ", join " + contractAbove());
                emptiedName.reset();
            }
            if (after == LineClass::name) {
                // Assigned in place: most lines are names, and the name keeps its room.
                if (!contract) {
                    contract.emplace();
                }
                contract->line = lineNumber;
                contract->name.assign(piece);
                emptiedName.reset();
            }
            to += piece;
            if (options.innerTabs == InnerTabs::keep) {
                repairedSheet.add(piece);
            }
            if (k + 1 < pieces.size()) {
                to += U"\r\n";
            }
        }
        if (!settled && lineNumber == firstLine) {
            firstEnd = held.size();
        }
        switch (line.end) {
            case LineEnd::none:
                break;
            case LineEnd::lineFeed:
                to += U'\n';
                break;
            case LineEnd::crLf:
                to += U"\r\n";
                break;
            case LineEnd::carriageReturn:
                carriageReturns += lineBreaks;
                to += lineBreaks ? U"\r\n" : U"\r";
                break;
        }
    }

    // Takes the end-of-file mark, all its U+001A, out of text, the list's last line or what
    // its repair ends in; whether there was one. What looks blank among them stays for the
    // repair of the line, which counts it.
    bool removeEndOfFileMark(std::u32string& text) {
        const auto at = text.begin() + static_cast<std::ptrdiff_t>(endOfFileMarkAt(text));
        const auto kept = std::remove(at, text.end(), endOfFileMark);
        endOfFileMarks += static_cast<std::uint64_t>(text.end() - kept);
        text.erase(kept, text.end());
        return kept != at;
    }

    // The repair of the list's last row may end in an end-of-file mark that it did not: a
    // quoted cell's, once unquoted.
    void repairLastRow(const EditorLine& line, Counts& lineCounts) {
        if (line.end == LineEnd::none && removeEndOfFileMark(pieces.back())) {
            repairShape(pieces.back(), lineCounts);
        }
    }

    // Until the first line that holds anything repaired is written, the lines before it are
    // held back: repaired, the list must not begin with a data line where it did not, and
    // the first line that held anything may have to be put back as it was.
    void settle(const EditorLine& line, std::vector<std::u32string>& pieces, Counts& lineCounts) {
        if (!firstLine) {
            firstLine = lineNumber;
            firstContent = line.content;
            firstClass = classOf(line.content);
        }
        const auto written = std::find_if(pieces.begin(), pieces.end(),
                                          [](const std::u32string& p) { return !p.empty(); });
        if (written == pieces.end()) {
            if (lineNumber == *firstLine) {
                firstAt = held.size();
                firstCounts = lineCounts;
                lineCounts = {};
            }
            return;
        }
        settled = true;
        const bool refused = classOf(*written) == LineClass::data && firstClass == LineClass::name;
        if (refused && lineNumber == *firstLine) {
            pieces = {std::u32string(line.content)};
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
            note(*firstLine,
                 "left as it is: repaired, the list would begin with a data line, and "
                 "contract-encoder would refuse it");
        }
        if (options.text) {
            *out += held;
            held.clear();
        }
    }

    std::string contractAbove() const {
        return contract ? "the contract of line " + std::to_string(contract->line) + ", " +
                              quoted(contract->name)
                        : std::string("no contract, as the lines above have no name");
    }

    void note(std::uint64_t line, std::string message) {
        if (options.text) {
            notes.push_back({line, 1, std::move(message)});
        }
    }

    RepairSummary finish(std::u32string& to) {
        out = &to;
        lines.finish();
        if (!settled) {
            counts += firstCounts;
        }
        to += held;
        held.clear();
        RepairSummary summary;
        for (std::size_t i = 0; i < counts.characters.size(); ++i) {
            if (counts.characters[i] > 0) {
                summary.repairs.push_back({lookAlikes[i].ch, counts.characters[i]});
            }
        }
        const std::pair<std::uint64_t, const char*> lineRepairs[] = {
            {counts.blanks, "a line that looked empty emptied"},
            {counts.trailing, "spaces at the end of a line removed"},
            {counts.leading, "spaces before a line's first digit removed"},
            {carriageReturns, "a carriage return alone made a line break (CR LF)"},
            {counts.joins,
             "U+FEFF zero width no-break space after text made a line break (CR LF): two "
             "files were joined there"},
            {counts.unquoted, "a cell in quotation marks, as in a CSV, unquoted"},
            {endOfFileMarks,
             "U+001A substitute at the end of the list removed: an end-of-file mark of older "
             "programs"},
            {counts.rows, "a row of a sheet written as a name line and its data lines"},
        };
        for (const auto& [count, what] : lineRepairs) {
            if (count > 0) {
                summary.lines.push_back(std::to_string(count) + " x " + what);
            }
        }
        const auto isSheetOfTabs = [](const ColumnGuess& guess) {
            const auto sheet = guess.sheet();
            return sheet && sheet->separator == U'\t';
        };
        if (options.innerTabs == InnerTabs::keep && isSheetOfTabs(repairedSheet)) {
            summary.lines.push_back(
                "tabs between the cells of a sheet left as they are, for --fix --columns");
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
    bool rowSeen = false;               // whether the first row that holds anything was read
    std::u32string* out = nullptr;      // where add writes
    EditorLines lines{[this](const EditorLine& line) { repair(line); }};
    std::uint64_t lineNumber = 0;
    bool joined = false;  // whether the encoder's line goes on from the editor's line above
    LineClass originalClass = LineClass::empty;  // of the encoder's line
    std::uint64_t originalUnits = 0;
    Size original;
    Size repaired;
    Counts counts;
    std::uint64_t carriageReturns = 0;
    std::uint64_t endOfFileMarks = 0;  // removed at the end of the list
    std::u32string withoutMark;        // the last line, its end-of-file mark removed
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
    std::u32string unwritten;                // a line repaired, where only the size is wanted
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
