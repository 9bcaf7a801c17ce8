#include "check/check_list.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "check/office_refusal.h"
#include "common/messages.h"
#include "common/records.h"
#include "contracts/line_class.h"
#include "decoding/char_table.h"
#include "format/contracts_format.h"
#include "reading/garbled_text.h"
#include "reading/spreadsheet.h"
#include "reading/word_list.h"
#include "repair/look_alikes.h"
#include "repair/repair_list.h"

namespace ce {

namespace {

struct Rule {
    std::string_view name;
    bool fixable;
};

constexpr Rule unknownEncoding{"unknown-encoding", false};
constexpr Rule notUcs2{"not-ucs2", true};
constexpr Rule hebrewAnsi{"hebrew-ansi", true};
constexpr Rule dosHebrew{"dos-hebrew", true};
constexpr Rule hebrewAnsiLine{"hebrew-ansi-line", true};
constexpr Rule visualOrder{"visual-order", false};
constexpr Rule oddLength{"odd-length", true};
constexpr Rule dataLineFirst{"data-line-first", false};
constexpr Rule tooManyContracts{"too-many-contracts", false};
constexpr Rule fileTooLarge{"file-too-large", false};
constexpr Rule noDataLines{"no-data-lines", false};
constexpr Rule loneCarriageReturn{"lone-cr", true};
constexpr Rule blankLine{"blank-line", true};
constexpr Rule trailingSpace{"trailing-space", true};
constexpr Rule indentedDataLine{"indented-data-line", true};
constexpr Rule nameLikeDataLine{"name-like-data-line", false};
constexpr Rule signBeforeNumber{"sign-before-number", false};
constexpr Rule joinedFiles{"joined-files", true};
constexpr Rule lineSeparator{"line-separator", true};
constexpr Rule latinLetters{"latin-letters", false};
constexpr Rule quotedCell{"csv-quoted", true};
constexpr Rule sheetColumns{"csv-columns", false};
constexpr Rule tabBeforeNumber{"tab-before-number", false};
constexpr Rule endOfFileMarkRule{"end-of-file-mark", true};
constexpr Rule emptyList{"empty-list", false};
constexpr Rule lostLetters{"lost-letters", false};
constexpr Rule notInTable{"not-in-table", false};
constexpr Rule lineTooLong{"line-too-long", false};
constexpr Rule htmlEntity{"html-entity", true};
constexpr Rule garbledHebrew{"garbled-hebrew", true};
constexpr Rule garbledHebrewLeft{"garbled-hebrew-unsure", false};
constexpr Rule cellOfLines{"csv-line-break", true};
constexpr Rule visualOrderLine{"visual-order-line", false};
constexpr Rule listNumbering{"list-numbering", true};
constexpr Rule contractWithoutData{"contract-without-data", false};

// The rule of a character outside the table.
Rule characterRule(const LookAlike* row) {
    if (!row || !isRepaired(*row)) {
        return notInTable;
    }
    if (row->replacement == lineBreak) {
        return lineSeparator;
    }
    if (row->fix == Fix::replace) {
        return {"look-alike", true};
    }
    const bool point = (row->ch >= 0x0591 && row->ch <= 0x05C7) || row->ch == 0xFB1E;
    return {point ? "hebrew-point" : "invisible-character", true};
}

struct Position {
    std::uint64_t line;
    std::uint64_t column;
};

// Keeps the first listedPerKind findings of each kind and counts the others.
class Recorder {
  public:
    explicit Recorder(Report& report) : report_(report) {}

    void add(Position at, Severity severity, const std::string& kind, Rule rule, Text text) {
        if (count(severity, kind, rule)) {
            list(at, severity, rule, std::move(text));
        }
    }

    // Counts a finding of kind, the findings of a character where character is given;
    // whether it is to be listed. A caller whose message costs something to build asks
    // first, then lists it.
    bool count(Severity severity, const std::string& kind, Rule rule,
               std::optional<char32_t> character = std::nullopt) {
        return tally(severity, kind, rule, character, 1) <= listedPerKind;
    }

    // Counts n more findings of kind, beyond those listed.
    void countUnlisted(Severity severity, const std::string& kind, Rule rule, std::uint64_t n) {
        tally(severity, kind, rule, std::nullopt, n);
    }

    // The findings of kind, counted so far and to come, are of rule.
    void setRule(const std::string& kind, Rule rule) {
        for (Kind& counted : kinds_) {
            if (counted.name == kind) {
                counted.rule = rule.name;
            }
        }
    }

    void list(Position at, Severity severity, Rule rule, Text text) {
        std::string message = wordsOf(text, Language::english);
        report_.findings.push_back({at.line, at.column, severity, std::move(message), rule.name,
                                    rule.fixable, std::move(text)});
    }

    // Puts the findings in the order of their positions.
    void finish() {
        std::stable_sort(report_.findings.begin(), report_.findings.end(),
                         [](const Finding& a, const Finding& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        for (const Kind& kind : kinds_) {
            if (counts_[kind.name] <= listedPerKind) {
                continue;
            }
            const std::uint64_t more = counts_[kind.name] - listedPerKind;
            const std::string count = std::to_string(more);
            report_.unlisted.push_back(
                {kind.name, kind.severity, kind.rule, more,
                 kind.character
                     ? Text{"unlisted/character",
                            {{"count", count}, {"character", codePointName(*kind.character)}}}
                     : Text{"unlisted", {{"count", count}, {"kind", kind.name}}}});
        }
    }

  private:
    // Counts n findings of kind; how many of it there are now.
    std::uint64_t tally(Severity severity, const std::string& kind, Rule rule,
                        std::optional<char32_t> character, std::uint64_t n) {
        (severity == Severity::error ? report_.errors : report_.warnings) += n;
        auto [counted, first] = counts_.try_emplace(kind, 0);
        if (first) {
            kinds_.push_back({kind, severity, rule.name, character});
        }
        return counted->second += n;
    }

    Report& report_;
    std::map<std::string, std::uint64_t> counts_;
    struct Kind {
        std::string name;
        Severity severity;
        std::string_view rule;              // of its findings
        std::optional<char32_t> character;  // the character all its findings are of
    };
    // In the order of their first finding.
    std::vector<Kind> kinds_;
};

// The message for c, which is outside the table: its rule's, with c.
Text characterMessage(char32_t c, const LookAlike* row) {
    return {characterRule(row).name, {{"character", codePointName(c)}}};
}

// The encoder's message, without the space it begins with, as a message quotes it.
Parameter encoderStops(std::string_view message) {
    return {"stops", std::string(message.substr(message.find_first_not_of(' ')))};
}

constexpr bool isLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

constexpr bool isHebrewLetter(char32_t c) {
    return c >= 0x05D0 && c <= 0x05EA;
}

constexpr bool isFinalLetter(char32_t c) {
    return c == 0x05DA || c == 0x05DD || c == 0x05DF || c == 0x05E3 || c == 0x05E5;
}

constexpr bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Whether c is a space or tab, or another space: what trails a line unseen.
bool isSpace(char32_t c) {
    const LookAlike* row = findLookAlike(c);
    return c == U' ' || (row && row->replacement == u" ");
}

// The abbreviations of two letters that a list has, written with gershayim between them:
// reversed, each reads as no Hebrew word does.
constexpr std::pair<char32_t, char32_t> twoLetterAbbreviations[] = {
    {U'ש', U'ח'}, {U'ע', U'מ'}, {U'ח', U'פ'}, {U'ת', U'ז'}, {U'ע', U'ר'}};

bool isTwoLetterAbbreviation(std::u32string_view word) {
    if (word.size() != 3 || word[1] != U'"') {
        return false;
    }
    for (const auto& [first, last] : twoLetterAbbreviations) {
        if (word[0] == first && word[2] == last) {
            return true;
        }
    }
    return false;
}

// The first sign that line is stored in visual order, where it has more signs of that than of
// logical order: a word that begins with a final letter, against one that ends with one; an
// abbreviation with its gershayim after the first letter (מ"עב), against one with it before
// the last (בע"מ); one of two letters reversed (ח"ש), against one as written.
struct VisualSign {
    std::size_t at;
    Text says;  // the form of the line's warning that names the sign, and its word
};

// Past the Hebrew letters of line from i on.
std::size_t lettersEnd(std::u32string_view line, std::size_t i) {
    while (i < line.size() && isHebrewLetter(line[i])) {
        ++i;
    }
    return i;
}

std::optional<VisualSign> visualSignOf(std::u32string_view line) {
    std::optional<VisualSign> first;
    int visual = 0;
    int logical = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (!isHebrewLetter(line[i])) {
            ++i;
            continue;
        }
        const std::size_t quote = lettersEnd(line, i);
        const bool abbreviation =
            quote + 1 < line.size() && line[quote] == U'"' && isHebrewLetter(line[quote + 1]);
        const std::size_t end = abbreviation ? lettersEnd(line, quote + 1) : quote;
        const std::u32string_view word = line.substr(i, end - i);
        const std::size_t before = quote - i;
        const std::size_t after = end - quote - 1;
        std::optional<Text> says;
        if (abbreviation) {
            const std::u32string reversed(word.rbegin(), word.rend());
            const bool two = before == 1 && after == 1;
            logical += (after == 1 && before >= 2) || (two && isTwoLetterAbbreviation(word));
            if ((before == 1 && after >= 2) ||
                (two && !isTwoLetterAbbreviation(word) && isTwoLetterAbbreviation(reversed))) {
                says = Text{"visual-order-line/abbreviation",
                            {{"word", utf8Of(word)}, {"reversed", utf8Of(reversed)}}};
            }
        } else if (word.size() >= 2) {
            logical += isFinalLetter(word.back());
            if (isFinalLetter(word.front())) {
                says = Text{visualOrderLine.name, {{"word", utf8Of(word)}}};
            }
        }
        if (says && ++visual == 1) {
            first = VisualSign{i, std::move(*says)};
        }
        i = end;
    }
    return visual > logical ? first : std::nullopt;
}

// Counts the words that begin and that end with a final letter, the mark of Hebrew stored
// in visual order, and where the first of the first kind is; and judges each line on its own,
// for a list with some lines in visual order, as a copy from a PDF leaves the lines that mix
// Hebrew and digits.
class VisualOrder {
  public:
    // Whether the line, on its own, seems in visual order.
    bool add(std::u32string_view line, std::uint64_t lineNumber) {
        bool signSeen = false;  // of visual order, which visualSignOf weighs
        for (std::size_t i = 0; i < line.size();) {
            if (!isHebrewLetter(line[i])) {
                ++i;
                continue;
            }
            const std::size_t end = lettersEnd(line, i);
            if (end - i >= 2) {
                signSeen = signSeen || isFinalLetter(line[i]);
                if (isFinalLetter(line[i]) && ++startingFinal_ == 1) {
                    first_ = {lineNumber, i + 1};
                }
                endingFinal_ += isFinalLetter(line[end - 1]);
            } else if (end + 1 < line.size() && line[end] == U'"' &&
                       isHebrewLetter(line[end + 1])) {
                // One letter, gershayim and more: reversed unless two letters as written.
                const bool two = end + 2 == line.size() || !isHebrewLetter(line[end + 2]);
                signSeen = signSeen || !two || !isTwoLetterAbbreviation(line.substr(i, 3));
            }
            i = end;
        }
        const std::optional<VisualSign> sign =
            signSeen ? visualSignOf(line) : std::optional<VisualSign>();
        if (sign && lines_.size() < listedPerKind) {
            lines_.push_back({{lineNumber, sign->at + 1}, sign->says});
        }
        lineCount_ += sign.has_value();
        return sign.has_value();
    }

    void report(Recorder& recorder) const {
        if (startingFinal_ == 0 || startingFinal_ <= endingFinal_) {
            // The list as a whole is in logical order: the lines that are not, each.
            for (const auto& [at, says] : lines_) {
                recorder.add(at, Severity::warning, "visual order line", visualOrderLine, says);
            }
            if (lineCount_ > lines_.size()) {
                recorder.countUnlisted(Severity::warning, "visual order line", visualOrderLine,
                                       lineCount_ - lines_.size());
            }
            return;
        }
        recorder.add(first_, Severity::error, "visual order", visualOrder,
                     {visualOrder.name,
                      {{"starting", std::to_string(startingFinal_)},
                       {"ending", std::to_string(endingFinal_)}}});
    }

  private:
    std::uint64_t startingFinal_ = 0;
    std::uint64_t endingFinal_ = 0;
    Position first_{1, 1};
    std::vector<std::pair<Position, Text>> lines_;  // the first lines in visual order
    std::uint64_t lineCount_ = 0;
};

// A warning whose place depends on whether the list is a sheet of tabs, which its end tells:
// there, a tab that begins or ends a line stands beside an empty cell, and --fix leaves it, so
// only the spaces beyond the tabs are at the end of the line. Held until then: the first
// listedPerKind places both ways, and the counts.
class SheetOfTabsWarning {
  public:
    SheetOfTabsWarning(std::string kind, Rule rule) : kind_(std::move(kind)), rule_(rule) {}

    void add(std::optional<Position> inList, std::optional<Position> inSheet) {
        list_.add(inList);
        sheet_.add(inSheet);
    }

    void record(bool sheetOfTabs, Recorder& recorder) const {
        const Places& places = sheetOfTabs ? sheet_ : list_;
        for (const Position at : places.listed) {
            recorder.add(at, Severity::warning, kind_, rule_, {rule_.name, {}});
        }
        if (places.count > places.listed.size()) {
            recorder.countUnlisted(Severity::warning, kind_, rule_,
                                   places.count - places.listed.size());
        }
    }

  private:
    struct Places {
        std::vector<Position> listed;
        std::uint64_t count = 0;

        void add(std::optional<Position> at) {
            count += at.has_value();
            if (at && listed.size() < listedPerKind) {
                listed.push_back(*at);
            }
        }
    };
    std::string kind_;
    Rule rule_;
    Places list_;
    Places sheet_;
};

struct AtEdgeTabs {
    SheetOfTabsWarning indented{"indented data line", indentedDataLine};
    SheetOfTabsWarning trailing{"trailing space", trailingSpace};
};

// A data line that reads as a name: one or two digits, then a word of Hebrew letters, more
// words and no more digits, a name that begins with a number.
void checkNameLikeDataLine(std::u32string_view line, std::uint64_t lineNumber, Recorder& recorder) {
    if (!isDigit(line[0])) {
        return;
    }
    std::size_t i = isDigit(line.size() > 1 ? line[1] : 0) ? 2 : 1;
    while (i < line.size() && line[i] == U' ') {
        ++i;
    }
    std::size_t word = i;
    while (word < line.size() && isHebrewLetter(line[word])) {
        ++word;
    }
    const std::u32string_view rest = line.substr(word);
    if (word - i >= 2 && rest.starts_with(U' ') &&
        std::any_of(rest.begin(), rest.end(), isHebrewLetter) &&
        std::none_of(rest.begin(), rest.end(), isDigit)) {
        recorder.add({lineNumber, 1}, Severity::warning, "name-like data line", nameLikeDataLine,
                     {nameLikeDataLine.name, {}});
    }
}

// The warnings about the shape of one line as an editor shows it, which are the same for
// the line that --fix makes of it; those at a tab that begins or ends the line go to atTabs.
// Whether one of them says why the line starts a contract.
bool checkShape(std::u32string_view line, std::uint64_t lineNumber, Recorder& recorder,
                AtEdgeTabs& atTabs) {
    if (line.empty()) {
        return false;
    }
    const Position start{lineNumber, 1};
    bool startsContract = isQuotedCell(line);
    if (startsContract) {
        recorder.add(start, Severity::warning, "quoted cell", quotedCell, {quotedCell.name, {}});
    }
    if (std::all_of(line.begin(), line.end(), looksBlank)) {
        recorder.add(start, Severity::warning, "blank line", blankLine, {blankLine.name, {}});
        return true;
    }
    std::size_t lead = 0;
    while (looksBlank(line[lead])) {
        ++lead;
    }
    if (lead > 0 && isDigitLike(line[lead])) {
        startsContract = true;
        if (std::find(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(lead), U'\t') ==
            line.begin() + static_cast<std::ptrdiff_t>(lead)) {
            recorder.add(start, Severity::warning, "indented data line", indentedDataLine,
                         {indentedDataLine.name, {}});
        } else {
            atTabs.indented.add(start, std::nullopt);  // the digit begins a further cell
        }
    }
    std::size_t trail = line.size();
    std::optional<std::size_t> firstSpace;
    std::optional<std::size_t> firstBeyondTabs;
    bool tab = false;
    while (trail > 0 && looksBlank(line[trail - 1])) {
        const char32_t c = line[--trail];
        tab = tab || c == U'\t';
        if (isSpace(c)) {
            firstSpace = trail;
            firstBeyondTabs = tab ? firstBeyondTabs : trail;
        }
    }
    const auto at = [lineNumber](std::optional<std::size_t> i) {
        return i ? std::optional<Position>({lineNumber, *i + 1}) : std::nullopt;
    };
    if (tab) {
        atTabs.trailing.add(at(firstSpace), at(firstBeyondTabs));
    } else if (firstSpace) {
        recorder.add(*at(firstSpace), Severity::warning, "trailing space", trailingSpace,
                     {trailingSpace.name, {}});
    }
    checkNameLikeDataLine(line, lineNumber, recorder);
    const LookAlike* first = findLookAlike(line[0]);
    if (codeOfCharacter(line[0]) == unmappedCode && !looksBlank(line[0]) && !isDigitLike(line[0]) &&
        !(first && first->replacement == lineBreak)) {
        std::size_t i = 1;
        while (i < line.size() && looksBlank(line[i])) {
            ++i;
        }
        if (i < line.size() && isDigit(line[i])) {
            startsContract = true;
            recorder.add(start, Severity::warning, "sign before number", signBeforeNumber,
                         {signBeforeNumber.name, {{"character", codePointName(line[0])}}});
        }
    }
    return startsContract;
}

// Whether the run of question marks at i in line is a whole word of them, quotation marks
// aside: what a code page without Hebrew makes of a Hebrew word.
constexpr bool inWordOfQuestionMarks(char32_t c) {
    return c == U'?' || c == U'"' || c == U'\'';
}

bool isWordOfQuestionMarks(std::u32string_view line, std::size_t i, std::size_t end) {
    const auto inWord = inWordOfQuestionMarks;
    std::size_t from = i;
    while (from > 0 && inWord(line[from - 1])) {
        --from;
    }
    while (end < line.size() && inWord(line[end])) {
        ++end;
    }
    const std::u32string_view word = line.substr(from, end - from);
    return std::count(word.begin(), word.end(), U'?') >= 2 &&
           (from == 0 || line[from - 1] == U' ') && (end == line.size() || line[end] == U' ');
}

// Whether name begins with a word, a label such as מס' or סה"כ, then a number.
bool beginsWithLabel(std::u32string_view name) {
    std::size_t i = 0;
    while (i < name.size() &&
           (isHebrewLetter(name[i]) || (i > 0 && (name[i] == U'\'' || name[i] == U'"')))) {
        ++i;
    }
    const std::size_t word = i;
    while (i < name.size() && name[i] == U' ') {
        ++i;
    }
    return word > 0 && i > word && i < name.size() && isDigit(name[i]);
}

// The finding of a line of Hebrew garbled by a wrong code page, which --fix restores whole
// or leaves as it is: what else is wrong in it is found once it is restored.
void checkGarbled(const GarbledLine& garbled, std::uint64_t lineNumber, Recorder& recorder) {
    const Position at{lineNumber, garbled.at + 1};
    if (garbled.restored) {
        recorder.add(at, Severity::warning, "garbled Hebrew", garbledHebrew,
                     {garbledHebrew.name, {{"restored", utf8Of(*garbled.restored)}}});
    } else {
        recorder.add(at, Severity::warning, "garbled Hebrew", garbledHebrewLeft,
                     {garbledHebrewLeft.name, {}});
    }
}

// The findings of the characters outside the table in line, from its character from on; the
// end-of-file mark begins at markAt (line's size for none); lostAt is set at the first word of
// question marks; startsContract, whether one of them says why the line starts a contract: a
// number after a tab, an end-of-file mark. Whether the line is garbled, and so found whole.
bool checkCharacters(std::u32string_view line, std::size_t from, std::uint64_t lineNumber,
                     std::size_t markAt, Recorder& recorder, std::optional<Position>& lostAt,
                     bool& startsContract) {
    std::size_t questionRunEnd = 0;  // past the last run of question marks found
    std::size_t entityEnd = 0;       // past the last HTML entity found
    bool first = true;
    for (std::size_t i = from; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (codeOfCharacter(c) != unmappedCode || i < entityEnd) {
            continue;
        }
        // Most lines have no character outside the table, and are never looked at whole.
        if (std::exchange(first, false)) {
            if (const std::optional<GarbledLine> garbled = garbledLine(line)) {
                checkGarbled(*garbled, lineNumber, recorder);
                return true;
            }
        }
        const Position at{lineNumber, i + 1};
        if (c == U'&') {
            if (const std::optional<Entity> entity = entityAt(line, i)) {
                entityEnd = i + entity->length;
                recorder.add(at, Severity::warning, "HTML entity", htmlEntity,
                             {htmlEntity.name,
                              {{"entity", utf8Of(line.substr(i, entity->length))},
                               {"character", codePointName(entity->ch)}}});
                continue;
            }
        }
        if (isLatinLetter(c)) {
            if (i == 0 || !isLatinLetter(line[i - 1])) {
                std::size_t end = i;
                while (end < line.size() && isLatinLetter(line[end])) {
                    ++end;
                }
                recorder.add(at, Severity::warning, "latin letters", latinLetters,
                             {latinLetters.name, {{"run", utf8Of(line.substr(i, end - i))}}});
            }
            continue;
        }
        if (c == U'?' && i < questionRunEnd) {
            continue;  // found with the run it is in
        }
        if (c == U'?') {
            // One run, with the quotation marks a lost geresh or gershayim stands between.
            std::size_t marks = 0;
            for (std::size_t k = i; k < line.size() && inWordOfQuestionMarks(line[k]); ++k) {
                if (line[k] == U'?') {
                    questionRunEnd = k + 1;
                    ++marks;
                }
            }
            if (!lostAt && isWordOfQuestionMarks(line, i, questionRunEnd)) {
                lostAt = at;
            }
            if (marks > 1) {
                recorder.add(at, Severity::warning, "question marks", notInTable,
                             {"not-in-table/question-marks",
                              {{"run", utf8Of(line.substr(i, questionRunEnd - i))}}});
                continue;
            }
        }
        if (c == U'\t' && isTabBeforeNumber(line.substr(0, i), line.substr(i + 1))) {
            startsContract = true;
            recorder.add(at, Severity::warning, "tab before number", tabBeforeNumber,
                         {tabBeforeNumber.name, {}});
            continue;
        }
        if (c == endOfFileMark && i >= markAt) {
            startsContract = true;
            if (i == markAt) {  // one finding for all the U+001A of the mark
                recorder.add(at, Severity::warning, "end-of-file mark", endOfFileMarkRule,
                             {endOfFileMarkRule.name, {}});
            }
            continue;
        }
        if (c == 0xFEFF && i > 0) {
            recorder.add(at, Severity::warning, "joined files", joinedFiles,
                         {joinedFiles.name, {}});
            continue;
        }
        const LookAlike* row = findLookAlike(c);
        if (const Rule rule = characterRule(row);
            recorder.count(Severity::warning, describeCharacter(c), rule, c)) {
            recorder.list(at, Severity::warning, rule, characterMessage(c, row));
        }
    }
    return false;
}

// Where the end-of-file mark begins in the list's last line, inside a quoted cell too: --fix
// takes it off the cell once it has taken the quotation marks off; line's size for none.
std::size_t endOfFileMarkOfLastLine(std::u32string_view line) {
    const std::u32string_view text = isQuotedCell(line) ? line.substr(0, line.size() - 1) : line;
    const std::size_t at = endOfFileMarkAt(text);
    return at < text.size() ? at : line.size();
}

// The list as contract-encoder reads it: its lines end at line feeds alone, so that a line goes
// on over a carriage return alone; each is a name line, a data line or empty, and the contracts
// file grows with each. Where its refusals begin, and its counts.
class EncoderLines {
  public:
    // Whether the next line as editors count them begins an encoder's line: else it goes on the
    // line above, past a carriage return alone.
    bool begins() const { return !joined_; }

    // The next line as editors count them, the lineNumber-th, of units 16-bit units: the
    // class of the encoder's line that it ends, or nothing when the encoder's line goes on
    // past it.
    std::optional<LineClass> add(const EditorLine& line, std::uint64_t lineNumber,
                                 std::uint64_t units) {
        if (!joined_) {
            start_ = {lineNumber, 1};
        }
        // Its first character makes the encoder's line a name or a data line.
        if (class_ == LineClass::empty) {
            class_ = classOf(line.content);
        }
        units_ += units;
        joined_ = line.end == LineEnd::carriageReturn;
        if (joined_) {
            return std::nullopt;
        }
        const LineClass ended = class_;
        if (ended == LineClass::name) {
            ++contracts_;
            fileSize_ += lineBytes(units_) + terminatorBytes;
            if (contracts_ == maxContracts + 1) {
                tooManyAt_ = start_;
            }
            if (!firstNameAt_) {
                firstNameAt_ = start_;
            }
        } else if (ended == LineClass::data) {
            if (contracts_ == 0 && dataLines_ == 0) {
                dataFirstAt_ = start_;
            }
            ++dataLines_;
            fileSize_ += lineBytes(units_);
        }
        if (fileSize_ > maxFileSize && !tooLargeAt_) {
            tooLargeAt_ = start_;
        }
        class_ = LineClass::empty;
        units_ = 0;
        return ended;
    }

    // Where the encoder's line read last begins.
    Position start() const { return start_; }

    std::uint64_t contracts() const { return contracts_; }

    // The findings of what contract-encoder refuses, and of a list of names alone; the counts
    // go into report.
    void finish(Recorder& recorder, Report& report) const {
        report.contracts = contracts_;
        report.dataLines = dataLines_;
        report.contentAccepted = !dataFirstAt_ && !tooManyAt_ && !tooLargeAt_;
        if (dataFirstAt_) {
            recorder.add(*dataFirstAt_, Severity::error, "data line first", dataLineFirst,
                         {dataLineFirst.name, {encoderStops(message::notBeginningWithName)}});
        }
        if (firstNameAt_ && dataLines_ == 0) {
            recorder.add(*firstNameAt_, Severity::warning, "no data lines", noDataLines,
                         {noDataLines.name, {}});
        }
        if (tooManyAt_) {
            recorder.add(*tooManyAt_, Severity::error, "too many contracts", tooManyContracts,
                         {tooManyContracts.name,
                          {{"number", std::to_string(maxContracts + 1)},
                           encoderStops(message::tooManyContracts(contracts_, maxContracts))}});
        }
        if (tooLargeAt_) {
            recorder.add(*tooLargeAt_, Severity::error, "file too large", fileTooLarge,
                         {fileTooLarge.name,
                          {{"most", std::to_string(maxFileSize)},
                           encoderStops(message::fileTooLarge(fileSize_, maxFileSize))}});
        }
    }

  private:
    LineClass class_ = LineClass::empty;  // of the encoder's current line, so far
    std::uint64_t units_ = 0;             // the 16-bit units of that line, a code each
    Position start_{1, 1};                // where it begins
    bool joined_ = false;                 // whether it goes on from the editor's line above
    std::uint64_t contracts_ = 0;
    std::uint64_t dataLines_ = 0;
    // The bytes contract-encoder would write: the header, each line and its separator, and
    // each contract's end.
    std::uint64_t fileSize_ = headerSize;
    std::optional<Position> tooManyAt_;
    std::optional<Position> tooLargeAt_;
    std::optional<Position> dataFirstAt_;
    std::optional<Position> firstNameAt_;
};

// Whether the list is a sheet of several columns, which its end tells, and the findings that
// hang on it: a sheet is found as such, and where its cells are separated by tabs, the tabs that
// begin or end a line, or stand between its cells, are --fix --columns' to mend. A quoted cell
// that holds line breaks is found as it ends.
class SheetFindings {
  public:
    // The next line as editors count them, the lineNumber-th, whole; whether a quoted cell that
    // holds line breaks ends with it.
    bool add(std::u32string_view line, std::uint64_t lineNumber, Recorder& recorder) {
        const std::size_t cellLines = cells_.add(line);
        if (cellLines > 0) {
            recorder.add({lineNumber - cellLines + 1, 1}, Severity::warning, "cell of lines",
                         cellOfLines,
                         {cellOfLines.name,
                          {{"from", std::to_string(lineNumber - cellLines + 1)},
                           {"to", std::to_string(lineNumber)}}});
        }
        columns_.add(line);
        return cellLines > 0;
    }

    // The next line, plain, where no quoted cell goes on: nothing it holds is a finding here.
    // False when a cell goes on, and the line is to be added.
    bool addPlain(std::u32string_view line) {
        if (!cells_.idle()) {
            return false;
        }
        columns_.add(line);
        return true;
    }

    // Where checkShape puts the warnings at a tab that begins or ends a line.
    AtEdgeTabs& atTabs() { return atTabs_; }

    void finish(Recorder& recorder, Report& report) {
        columns_.finish();
        const auto sheet = columns_.sheet();
        const bool sheetOfTabs = sheet && sheet->separator == U'\t';
        atTabs_.indented.record(sheetOfTabs, recorder);
        atTabs_.trailing.record(sheetOfTabs, recorder);
        if (!sheet) {
            return;
        }
        recorder.add({1, 1}, Severity::error, "sheet", sheetColumns,
                     {sheet->header ? "csv-columns/header" : sheetColumns.name,
                      {{"columns", std::to_string(sheet->columns)},
                       {"separator", std::string(separatorName(sheet->separator))}}});
        if (sheetOfTabs) {
            keepSeparatingTabs(recorder, report);
        }
    }

  private:
    // The tabs of a sheet separate its cells: --fix leaves them for --columns.
    static void keepSeparatingTabs(Recorder& recorder, Report& report) {
        const Text tab = characterMessage(U'\t', findLookAlike(U'\t'));
        for (Finding& finding : report.findings) {
            if (finding.text == tab) {
                finding.text = {"csv-columns/tab", tab.parameters};
                finding.message = wordsOf(finding.text, Language::english);
                finding.rule = sheetColumns.name;
                finding.fixable = false;
            }
        }
        recorder.setRule(describeCharacter(U'\t'), sheetColumns);
    }

    ColumnGuess columns_;
    CellsOfLines cells_;
    AtEdgeTabs atTabs_;
};

// Contracts without data lines, in a list where most contracts have them: a line that names
// none, such as an e-mail's greeting, or a data line that a word before its number makes a
// name line. A contract that a warning of its own already explains is none of them.
class DatalessContracts {
  public:
    // The first line as editors count them of an encoder's line: whether a warning of its own
    // says why it starts a contract, and whether it seems in visual order.
    void lineBegins(const EditorLine& line, bool explained, bool visual) {
        line_.visual = visual;
        line_.explained = explained;
        line_.goesOn = line.end == LineEnd::carriageReturn;
        if (line_.goesOn) {
            line_.name.assign(line.content.substr(0, maxNameShown + 1));
        }
    }

    // The encoder's line that begins at at and ends with last, a line as editors count them,
    // is a name line.
    void nameLine(Position at, std::u32string_view last) {
        if (line_.visual) {
            contract_.explained = true;  // its data line, reversed, is read as a name
        }
        endContract();
        const std::u32string_view name =
            line_.goesOn ? std::u32string_view(line_.name) : last.substr(0, maxNameShown + 1);
        // Assigned in place: most lines are names, and the name keeps its room.
        contract_.open = true;
        contract_.at = at;
        contract_.explained = line_.explained;
        contract_.hasData = false;
        contract_.name.assign(name.substr(0, maxNameShown));
        contract_.cut = name.size() > maxNameShown;
    }

    void dataLine() {
        withData_ += contract_.open && !contract_.hasData;
        contract_.hasData = true;
    }

    // The warnings, where at least half of the list's contracts, and a few, have data lines.
    void finish(Recorder& recorder, std::uint64_t contracts) {
        endContract();
        if (withData_ < contractsShowingData || withData_ * 2 < contracts) {
            return;
        }
        for (const Contract& c : listed_) {
            recorder.add(
                c.at, Severity::warning, "contract without data", contractWithoutData,
                {beginsWithLabel(c.name) ? "contract-without-data/label" : contractWithoutData.name,
                 {{"name", utf8Of(c.name) + (c.cut ? "…" : "")}}});
        }
        if (withoutData_ > listed_.size()) {
            recorder.countUnlisted(Severity::warning, "contract without data", contractWithoutData,
                                   withoutData_ - listed_.size());
        }
    }

  private:
    // The contract read last, if any, ends: one without data lines is kept for the end.
    void endContract() {
        if (!contract_.open || contract_.hasData || contract_.explained) {
            return;
        }
        ++withoutData_;
        if (listed_.size() < listedPerKind) {
            listed_.push_back(contract_);
        }
    }

    struct Contract {
        bool open = false;  // whether there is one
        Position at{1, 1};
        bool explained = false;  // by a warning of its own, or its data line reversed
        bool hasData = false;
        std::u32string name;  // its first maxNameShown characters
        bool cut = false;
    };
    static constexpr std::size_t maxNameShown = 100;
    // The fewest contracts with data lines that show a list of such contracts.
    static constexpr std::uint64_t contractsShowingData = 3;
    // The first line of the encoder's line read last.
    struct {
        bool visual = false;
        bool explained = false;  // why it starts a contract, by a warning of its own
        bool goesOn = false;     // over a carriage return alone, so that its name is kept:
        std::u32string name;     // maxNameShown characters and one more
    } line_;
    Contract contract_;             // the contract read last
    std::vector<Contract> listed_;  // the first of those without data lines
    std::uint64_t withoutData_ = 0;
    std::uint64_t withData_ = 0;
};

// The finding of the list's encoding, where it is not contract-encoder's, or of why it has none
// known; and of its lines in Windows-1255 among lines in UTF-8.
void checkEncoding(std::optional<Encoding> encoding, const EncodingClue& clue,
                   std::string_view name, Recorder& recorder) {
    const Parameter encoderRefuses = encoderStops(message::notUcs2(name));
    if (!encoding && clue.unread) {
        recorder.add({1, 1}, Severity::error, "encoding", unknownEncoding,
                     {"unknown-encoding/unread",
                      {{"encoding", std::string(encodingName(*clue.unread))}, encoderRefuses}});
    } else if (!encoding && clue.notHebrew) {
        const HebrewWords& words = *clue.notHebrew;
        recorder.add(
            {std::max<std::uint64_t>(words.line, 1), std::max<std::uint64_t>(words.column, 1)},
            Severity::error, "encoding", unknownEncoding,
            {"unknown-encoding/not-hebrew",
             {{"misspelt", std::to_string(words.misspelt)},
              {"words", std::to_string(words.words)}}});
    } else if (!encoding && clue.firstUnreadLine) {
        recorder.add({*clue.firstUnreadLine, 1}, Severity::error, "encoding", unknownEncoding,
                     {"unknown-encoding/mixed", {}});
    } else if (!encoding) {
        recorder.add({1, 1}, Severity::error, "encoding", unknownEncoding,
                     {unknownEncoding.name, {}});
    } else if (*encoding == Encoding::windows1255 && !clue.named) {
        recorder.add({1, 1}, Severity::error, "encoding", hebrewAnsi,
                     {hebrewAnsi.name, {encoderRefuses}});
    } else if (*encoding == Encoding::codePage862 && !clue.named) {
        recorder.add({1, 1}, Severity::error, "encoding", dosHebrew,
                     {dosHebrew.name, {encoderRefuses}});
    } else if (*encoding != Encoding::ucs2BigEndian) {
        const Rule rule = *encoding == Encoding::windows1255   ? hebrewAnsi
                          : *encoding == Encoding::codePage862 ? dosHebrew
                                                               : notUcs2;
        recorder.add({1, 1}, Severity::error, "encoding", rule,
                     {clue.named ? "not-ucs2/named" : "not-ucs2",
                      {{"encoding", std::string(encodingName(*encoding))}, encoderRefuses}});
    }
    for (const std::uint64_t line : clue.hebrewAnsiLines) {
        recorder.add({line, 1}, Severity::warning, "line in Windows-1255", hebrewAnsiLine,
                     {hebrewAnsiLine.name, {}});
    }
    if (clue.hebrewAnsiLineCount > clue.hebrewAnsiLines.size()) {
        recorder.countUnlisted(Severity::warning, "line in Windows-1255", hebrewAnsiLine,
                               clue.hebrewAnsiLineCount - clue.hebrewAnsiLines.size());
    }
}

}  // namespace

std::vector<std::string_view> ruleNames() {
    std::vector<std::string_view> names;
    for (const Rule rule : {unknownEncoding,    notUcs2,          hebrewAnsi,
                            visualOrder,        oddLength,        dataLineFirst,
                            tooManyContracts,   fileTooLarge,     noDataLines,
                            loneCarriageReturn, blankLine,        trailingSpace,
                            indentedDataLine,   nameLikeDataLine, signBeforeNumber,
                            joinedFiles,        latinLetters,     quotedCell,
                            sheetColumns,       tabBeforeNumber,  endOfFileMarkRule,
                            emptyList,          lostLetters,      notInTable,
                            lineTooLong,        dosHebrew,        hebrewAnsiLine,
                            htmlEntity,         garbledHebrew,    garbledHebrewLeft,
                            cellOfLines,        visualOrderLine,  listNumbering,
                            contractWithoutData}) {
        names.push_back(rule.name);
    }
    for (const std::string_view office : {oldOfficeFile, encryptedOfficeFile, damagedOfficeFile,
                                          officeFileTooLarge, notAListFile}) {
        names.push_back(office);
    }
    for (const LookAlike& row : lookAlikes) {
        const std::string_view name = characterRule(&row).name;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

namespace {

// The form of finding's words where --fix leaves the line break it would put in; empty for a
// finding --fix mends otherwise.
std::string_view leftForm(const Finding& finding) {
    return finding.rule == loneCarriageReturn.name ? "lone-cr/left"
           : finding.rule == lineSeparator.name    ? "line-separator/left"
           : finding.rule == joinedFiles.name      ? "joined-files/left"
                                                   : "";
}

}  // namespace

void RepairedSize::leaveLineBreaks(Report& report) {
    const RepairSummary withBreaks = repairer_.finish(unwritten_);
    if (!withBreaks.tooLargeWithLineBreaks || withBreaks.tooLongLine) {
        return;  // with a line too long, --fix writes no list at all
    }
    // Why, in the words of the form "left.contracts" or "left.bytes".
    const std::vector<Parameter> why =
        withBreaks.contracts > maxContracts
            ? std::vector<Parameter>{{"left", "contracts"},
                                     {"contracts", std::to_string(withBreaks.contracts)},
                                     {"most", std::to_string(maxContracts)}}
            : std::vector<Parameter>{{"left", "bytes"},
                                     {"bytes", std::to_string(withBreaks.fileSize)},
                                     {"most", std::to_string(maxFileSize)}};
    for (Finding& finding : report.findings) {
        const std::string_view left = leftForm(finding);
        if (left.empty()) {
            continue;
        }
        finding.text.form = left;
        finding.text.parameters.insert(finding.text.parameters.end(), why.begin(), why.end());
        finding.message = wordsOf(finding.text, Language::english);
        finding.fixable = false;
    }
}

bool mendsWithLineBreaks(const Report& report) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [](const Finding& finding) { return !leftForm(finding).empty(); });
}

// The checks of each line as editors show it, and of the list as the encoder reads it.
struct ListChecker::State {
    State(std::optional<Encoding> listEncoding, std::string_view listName)
        : encoding(listEncoding), name(listName), recorder(report) {}

    void checkEditorLine(const EditorLine& line) {
        ++lineNumber;
        const bool tooLong = line.length > line.content.size();
        if (!tooLong && isPlainLine(line.content) && sheet.addPlain(line.content)) {
            // Of its own, only the words of a plain line may be wrong. Its characters are all
            // in the table, inside the 16 bits: a unit each.
            checkNameLikeDataLine(line.content, lineNumber, recorder);
            checkContract(line, visual.add(line.content, lineNumber), false, line.content.size());
            return;
        }
        if (tooLong) {
            recorder.add({lineNumber, maxLineLength + 1}, Severity::error, "line too long",
                         lineTooLong,
                         {lineTooLong.name,
                          {{"length", std::to_string(line.length)},
                           {"most", std::to_string(maxLineLength)}}});
        }
        // A Word list's number and the tab after it go as one.
        const std::size_t number = listNumberLength(line.content);
        // Of a line too long, the characters held are checked; its shape is not known.
        bool startsContract = false;
        const bool garbled = checkCharacters(line.content, number, lineNumber,
                                             line.end == LineEnd::none && !tooLong
                                                 ? endOfFileMarkOfLastLine(line.content)
                                                 : line.content.size(),
                                             recorder, lostLettersAt, startsContract);
        if (number > 0 && !garbled) {
            recorder.add(
                {lineNumber, 1}, Severity::warning, "list numbering", listNumbering,
                {listNumbering.name, {{"number", utf8Of(line.content.substr(0, number - 1))}}});
        }
        if (!tooLong && !garbled) {
            startsContract =
                checkShape(line.content, lineNumber, recorder, sheet.atTabs()) || startsContract;
        }
        if (!tooLong) {
            startsContract = sheet.add(line.content, lineNumber, recorder) || startsContract;
        }
        checkContract(line, visual.add(line.content, lineNumber), startsContract || number > 0,
                      unitsOf(line.content) + (line.length - line.content.size()));
    }

    // The line as the encoder reads it, of units 16-bit units, and the contract it is part of;
    // visualLine says whether it seems in visual order, and explained whether another warning
    // says why it starts a contract.
    void checkContract(const EditorLine& line, bool visualLine, bool explained,
                       std::uint64_t units) {
        if (encoderLines.begins()) {
            dataless.lineBegins(line, explained || visualLine, visualLine);
        }
        end = {lineNumber, line.length + 1};
        const std::optional<LineClass> ended = encoderLines.add(line, lineNumber, units);
        if (!ended) {
            recorder.add(end, Severity::warning, "carriage return", loneCarriageReturn,
                         {loneCarriageReturn.name, {}});
        } else if (*ended == LineClass::name) {
            dataless.nameLine(encoderLines.start(), line.content);
        } else if (*ended == LineClass::data) {
            dataless.dataLine();
        }
    }

    Report finish(bool oddByte) {
        report.encoding = encoding;
        if (!encoding) {
            recorder.finish();
            return std::move(report);
        }
        lines.finish();
        if (repairedSize) {
            repairedSize->leaveLineBreaks(report);
        }
        if (isEmptyFile(*encoding, anyText)) {
            // What is missing is the list, not its mark.
            Finding& refused = report.findings.front();
            refused.text = {emptyList.name, {encoderStops(message::notUcs2(name))}};
            refused.message = wordsOf(refused.text, Language::english);
            refused.rule = emptyList.name;
            refused.fixable = emptyList.fixable;
        }
        visual.report(recorder);
        dataless.finish(recorder, encoderLines.contracts());
        sheet.finish(recorder, report);
        if (lostLettersAt) {
            recorder.add(*lostLettersAt, Severity::error, "lost letters", lostLetters,
                         {lostLetters.name, {}});
        }
        encoderLines.finish(recorder, report);
        if (oddByte) {
            recorder.add(end, Severity::error, "odd length", oddLength,
                         *encoding == Encoding::ucs2BigEndian
                             ? Text{"odd-length/encoder", {encoderStops(message::readError(name))}}
                             : Text{oddLength.name, {}});
        }
        recorder.finish();
        return std::move(report);
    }

    std::optional<Encoding> encoding;
    bool anyText = false;  // whether the list has a character
    std::string name;
    Report report;
    Recorder recorder;
    std::uint64_t lineNumber = 0;           // of the last line, as editors count them
    Position end{1, 1};                     // just past the last character
    std::optional<Position> lostLettersAt;  // the first word of question marks
    VisualOrder visual;
    SheetFindings sheet;
    EncoderLines encoderLines;
    DatalessContracts dataless;
    std::optional<RepairedSize> repairedSize{std::in_place};
    EditorLines lines{[this](const EditorLine& line) { checkEditorLine(line); }};
};

ListChecker::ListChecker(std::optional<Encoding> encoding, std::string_view listName,
                         const EncodingClue& clue)
    : state_(std::make_unique<State>(encoding, listName)) {
    if (!encoding) {
        state_->report.contentAccepted = false;
    }
    checkEncoding(encoding, clue, state_->name, state_->recorder);
}

ListChecker ListChecker::ofRepaired(std::string_view listName) {
    ListChecker checker(Encoding::ucs2BigEndian, listName);
    checker.state_->repairedSize.reset();
    return checker;
}

ListChecker ListChecker::withoutRepairedSize(std::optional<Encoding> encoding,
                                             std::string_view listName, const EncodingClue& clue) {
    ListChecker checker(encoding, listName, clue);
    checker.state_->repairedSize.reset();
    return checker;
}

ListChecker::ListChecker(ListChecker&&) noexcept = default;

ListChecker::~ListChecker() = default;

void ListChecker::add(std::u32string_view piece) {
    if (state_->encoding) {  // else no characters to check
        state_->anyText = state_->anyText || !piece.empty();
        state_->lines.add(piece);
        if (state_->repairedSize) {
            state_->repairedSize->add(piece);
        }
    }
}

Report ListChecker::finish(bool oddByte) {
    return state_->finish(oddByte);
}

Report checkList(const ListText& list, std::string_view listName) {
    ListChecker checker(list.encoding, listName, list.clue);
    checker.add(list.text);
    return checker.finish(list.oddByte);
}

Report checkText(std::u32string_view text) {
    ListChecker checker(Encoding::ucs2BigEndian, "LIST");
    checker.add(text);
    return checker.finish(false);
}

}  // namespace ce
