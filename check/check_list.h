// What is wrong in a contracts list, found the way contract-encoder reads it (the lines end
// at line feeds, carriage returns are dropped, and a contract starts at every name line), at
// positions as editors show them (lines end at LF, CR LF and a carriage return alone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/list_text.h"
#include "repair/catalog.h"
#include "repair/repair_list.h"

namespace ce {

enum class Severity { error, warning };

struct Finding {
    // 1-based; a column counts characters, a surrogate pair as one.
    std::uint64_t line;
    std::uint64_t column;
    Severity severity;
    std::string message;
    // A short stable name of the finding's kind, for scripts: "look-alike", "lone-cr".
    std::string_view rule;
    // Whether contract-check --fix repairs it.
    bool fixable = false;
    // What message says, in the catalog's terms, for another language.
    Text text;
};

// Findings of one kind beyond the ones listed.
struct Unlisted {
    std::string kind;
    Severity severity;
    std::string_view rule;  // of the findings of this kind
    std::uint64_t count;
    Text text;  // the note on them
};

struct Report {
    std::vector<Finding> findings;  // at most listedPerKind of each kind, by position
    std::vector<Unlisted> unlisted;
    std::uint64_t contracts = 0;
    std::uint64_t dataLines = 0;
    std::uint64_t errors = 0;  // listed or not
    std::uint64_t warnings = 0;
    // The encoding the list was read in; nothing when it is in none known.
    std::optional<Encoding> encoding;
    // Whether contract-encoder takes the list's characters, once they are in its encoding:
    // no data line first, and not too much for the contracts file.
    bool contentAccepted = true;
};

inline constexpr std::size_t listedPerKind = 100;

// Checks a list piece by piece, so that a list of any size is checked in little memory:
// only the line being read is held.
class ListChecker {
  public:
    // encoding is the list's (nothing when it has none known), and clue how it was found;
    // listName goes into the quoted messages of contract-encoder.
    ListChecker(std::optional<Encoding> encoding, std::string_view listName,
                const EncodingClue& clue = {});

    // Checks what --fix wrote with its line breaks put in. A repair changes nothing of such a
    // list, so the size of its contracts file as repaired is its own, and is not found by
    // repairing it once more.
    static ListChecker ofRepaired(std::string_view listName);
    // Checks without the size of the list as --fix repairs it, which costs a repair of every
    // line and changes only the words of the findings that --fix mends with line breaks;
    // where the report has any, a RepairedSize of the text read again says them.
    static ListChecker withoutRepairedSize(std::optional<Encoding> encoding,
                                           std::string_view listName,
                                           const EncodingClue& clue = {});
    ListChecker(ListChecker&&) noexcept;
    ListChecker(const ListChecker&) = delete;
    ListChecker& operator=(const ListChecker&) = delete;
    ~ListChecker();

    // Checks the next characters of the text; a line may go on in the next piece.
    void add(std::u32string_view piece);

    // Checks the last line and returns the report; oddByte says whether the file ended in
    // half a 16-bit unit.
    Report finish(bool oddByte);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The list as --fix repairs it, for the size of its contracts file alone: --fix puts no line
// break in where they would make a list too large for a contracts file that fits without them.
class RepairedSize {
  public:
    void add(std::u32string_view piece) { repairer_.add(piece, unwritten_); }

    // The findings that --fix would mend with a line break say that it leaves them.
    void leaveLineBreaks(Report& report);

  private:
    ListRepairer repairer_{RepairOptions{.text = false}};
    std::u32string unwritten_;  // what the repairer writes: nothing
};

// Whether report has findings that --fix mends with line breaks, whose words RepairedSize
// gives.
bool mendsWithLineBreaks(const Report& report);

// Checks list, all in one piece.
Report checkList(const ListText& list, std::string_view listName);

// Checks text as the characters of a list in contract-encoder's encoding.
Report checkText(std::u32string_view text);

// The name of every rule a finding can be of.
std::vector<std::string_view> ruleNames();

}  // namespace ce
