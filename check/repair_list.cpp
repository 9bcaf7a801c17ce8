#include "check/repair_list.h"

#include <algorithm>
#include <array>
#include <optional>

#include "check/check_list.h"
#include "check/list_text.h"
#include "check/look_alikes.h"
#include "decoding/char_table.h"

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

struct Options {
    std::uint64_t keptLine = 0;  // the line left as it is; 0 for none
    bool lineBreaks = true;      // whether repairs may put line breaks in
};

// A repaired line, and whether anything of the original went into it.
struct Piece {
    std::u32string text;
    bool fromText = false;
};

// Removes the spaces a line has at its end, and before its first digit; empties it when it
// is all spaces. What it did goes to the counts.
void repairShape(std::u32string& line, std::uint64_t& blanks, std::uint64_t& trailing,
                 std::uint64_t& leading) {
    const std::size_t last = line.find_last_not_of(U' ');
    if (last == std::u32string::npos) {
        blanks += !line.empty();
        line.clear();
        return;
    }
    if (last + 1 < line.size()) {
        ++trailing;
        line.erase(last + 1);
    }
    const std::size_t first = line.find_first_not_of(U' ');
    if (first > 0 && classOf(std::u32string_view(line).substr(first)) == LineClass::data) {
        ++leading;
        line.erase(0, first);
    }
}

std::string quoted(const std::u32string& name) {
    std::string text = "\"";
    text += utf8Of(name);
    text += '"';
    return text;
}

std::string countOf(std::uint64_t count, const std::string& what) {
    return std::to_string(count) + " x " + what;
}

RepairedText build(std::u32string_view text, const Options& options) {
    RepairedText repaired;
    repaired.text.reserve(text.size());
    std::array<std::uint64_t, lookAlikes.size()> counts{};
    std::uint64_t blanks = 0;
    std::uint64_t trailing = 0;
    std::uint64_t leading = 0;
    std::uint64_t carriageReturns = 0;
    std::uint64_t joins = 0;
    struct Contract {
        std::uint64_t line;
        std::u32string name;
    };
    std::optional<Contract> contract;
    std::optional<std::uint64_t> emptiedName;  // a blank name line emptied, before its data
    const auto joinsContract = [&] {
        return contract ? "the contract of line " + std::to_string(contract->line) + ", " +
                              quoted(contract->name)
                        : std::string("no contract");
    };
    std::uint64_t lineNumber = 0;
    bool joined = false;
    forEachEditorLine(text, [&](const EditorLine& line) {
        ++lineNumber;
        // A line that goes on the line above for the encoder had no class of its own.
        const LineClass before = joined ? LineClass::empty : classOf(line.content);
        std::vector<Piece> pieces(1);
        if (lineNumber == options.keptLine) {
            pieces[0] = {std::u32string(line.content), !line.content.empty()};
        } else {
            for (std::size_t i = 0; i < line.content.size(); ++i) {
                const char32_t c = line.content[i];
                const LookAlike* row = findLookAlike(c);
                const bool breaks =
                    (c == 0xFEFF && i > 0) || (row && row->replacement == lineBreak);
                if (!row || !isRepaired(*row) || (breaks && !options.lineBreaks)) {
                    pieces.back().text += c;
                    pieces.back().fromText = true;
                    continue;
                }
                pieces.back().fromText = true;
                if (c == 0xFEFF && i > 0) {
                    ++joins;
                    pieces.emplace_back();
                    continue;
                }
                ++counts[static_cast<std::size_t>(row - lookAlikes.data())];
                if (breaks) {
                    pieces.emplace_back();
                } else {
                    pieces.back().text.append(row->replacement.begin(), row->replacement.end());
                }
            }
            for (Piece& piece : pieces) {
                std::uint64_t emptied = 0;
                repairShape(piece.text, emptied, trailing, leading);
                blanks += emptied > 0 || (piece.fromText && piece.text.empty());
            }
        }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const std::u32string& piece = pieces[k].text;
            const LineClass after = classOf(piece);
            if (k == 0 && before == LineClass::name && after == LineClass::data) {
                repaired.notes.push_back(
                    {lineNumber, 1,
                     "repaired, the line begins with a digit: it is now a data line of " +
                         joinsContract()});
            }
            if (k == 0 && before == LineClass::name && after == LineClass::empty) {
                emptiedName = lineNumber;
            }
            if (after == LineClass::data && emptiedName) {
                repaired.notes.push_back(
                    {*emptiedName, 1,
                     "emptied, the line no longer starts a contract: the data lines below it, "
                     "from line " +
                         std::to_string(lineNumber) + ", join " + joinsContract()});
                emptiedName.reset();
            }
            if (after == LineClass::name) {
                contract = {lineNumber, piece};
                emptiedName.reset();
            }
            repaired.text += piece;
            if (k + 1 < pieces.size()) {
                repaired.text += U"\r\n";
            }
        }
        joined = line.end == LineEnd::carriageReturn;
        switch (line.end) {
            case LineEnd::none:
                break;
            case LineEnd::lineFeed:
                repaired.text += U'\n';
                break;
            case LineEnd::crLf:
                repaired.text += U"\r\n";
                break;
            case LineEnd::carriageReturn:
                carriageReturns += options.lineBreaks;
                repaired.text += options.lineBreaks ? U"\r\n" : U"\r";
                break;
        }
    });

    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0) {
            repaired.repairs.push_back({lookAlikes[i].ch, counts[i]});
        }
    }
    const std::pair<std::uint64_t, const char*> lineRepairs[] = {
        {blanks, "a line that looked empty emptied"},
        {trailing, "spaces at the end of a line removed"},
        {leading, "spaces before a line's first digit removed"},
        {carriageReturns, "a carriage return alone made a line break (CR LF)"},
        {joins,
         "U+FEFF zero width no-break space after text made a line break (CR LF): two files "
         "were joined there"},
    };
    for (const auto& [count, what] : lineRepairs) {
        if (count > 0) {
            repaired.lines.push_back(countOf(count, what));
        }
    }
    return repaired;
}

// The first line that holds anything, as editors count them; 0 when there is none.
std::uint64_t firstLineWithText(std::u32string_view text) {
    std::uint64_t lineNumber = 0;
    std::uint64_t first = 0;
    forEachEditorLine(text, [&](const EditorLine& line) {
        ++lineNumber;
        if (first == 0 && !line.content.empty()) {
            first = lineNumber;
        }
    });
    return first;
}

}  // namespace

RepairedText repairList(std::u32string_view text) {
    RepairedText repaired = build(text, {});
    if (!checkText(text).contentAccepted || checkText(repaired.text).contentAccepted) {
        return repaired;
    }
    // Repaired, the list would begin with a data line, or grow past what the contracts file
    // holds: the first line stays as it is, then the line breaks too, then everything.
    const std::uint64_t first = firstLineWithText(text);
    const std::pair<Options, const char*> fallbacks[] = {
        {{first, true},
         "left as it is: repaired, the list would begin with a data line, and contract-encoder "
         "would refuse it"},
        {{first, false},
         "the line breaks that editors show and contract-encoder does not are left as they "
         "were: with them, the list would not fit in a contracts file"},
    };
    std::vector<RepairNote> why;
    for (const auto& [options, note] : fallbacks) {
        why.push_back({std::max<std::uint64_t>(options.keptLine, 1), 1, note});
        repaired = build(text, options);
        repaired.notes.insert(repaired.notes.end(), why.begin(), why.end());
        if (checkText(repaired.text).contentAccepted) {
            std::stable_sort(repaired.notes.begin(), repaired.notes.end(),
                             [](const RepairNote& a, const RepairNote& b) {
                                 return a.line != b.line ? a.line < b.line : a.column < b.column;
                             });
            return repaired;
        }
    }
    return {
        std::u32string(text),
        {},
        {},
        {{1, 1, "nothing repaired: the repairs would make a list that contract-encoder refuses"}}};
}

}  // namespace ce
