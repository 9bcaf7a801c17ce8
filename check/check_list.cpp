#include "check/check_list.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "check/look_alikes.h"
#include "common/messages.h"
#include "common/records.h"
#include "contracts/line_class.h"
#include "decoding/char_table.h"
#include "format/contracts_format.h"

namespace ce {

namespace {

struct Rule {
    std::string_view name;
    bool fixable;
};

constexpr Rule unknownEncoding{"unknown-encoding", false};
constexpr Rule notUcs2{"not-ucs2", true};
constexpr Rule oddLength{"odd-length", true};
constexpr Rule dataLineFirst{"data-line-first", false};
constexpr Rule tooManyContracts{"too-many-contracts", false};
constexpr Rule fileTooLarge{"file-too-large", false};
constexpr Rule loneCarriageReturn{"lone-cr", false};
constexpr Rule indentedDataLine{"indented-data-line", false};

// The rule of a character outside the table.
Rule characterRule(char32_t c) {
    const LookAlike* known = findLookAlike(c);
    if (!known) {
        return {"not-in-table", false};
    }
    if (known->replacement != removed) {
        return {"look-alike", true};
    }
    return {c >= 0x0591 && c <= 0x05C7 ? "hebrew-point" : "invisible-character", true};
}

struct Position {
    std::uint64_t line;
    std::uint64_t column;
};

// Keeps the first listedPerKind findings of each kind and counts the others.
class Recorder {
  public:
    explicit Recorder(Report& report) : report_(report) {}

    void add(Position at, Severity severity, const std::string& kind, Rule rule,
             std::string message) {
        if (count(severity, kind)) {
            list(at, severity, rule, std::move(message));
        }
    }

    // Counts a finding of kind; whether it is to be listed. A caller whose message costs
    // something to build asks first, then lists it.
    bool count(Severity severity, const std::string& kind) {
        ++(severity == Severity::error ? report_.errors : report_.warnings);
        auto [counted, first] = counts_.try_emplace(kind, 0);
        if (first) {
            kinds_.push_back({kind, severity});
        }
        return ++counted->second <= listedPerKind;
    }

    void list(Position at, Severity severity, Rule rule, std::string message) {
        report_.findings.push_back(
            {at.line, at.column, severity, std::move(message), rule.name, rule.fixable});
    }

    // Puts the findings in the order of their positions.
    void finish() {
        std::stable_sort(report_.findings.begin(), report_.findings.end(),
                         [](const Finding& a, const Finding& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        for (const auto& [kind, severity] : kinds_) {
            if (counts_[kind] > listedPerKind) {
                report_.unlisted.push_back({kind, severity, counts_[kind] - listedPerKind});
            }
        }
    }

  private:
    Report& report_;
    std::map<std::string, std::uint64_t> counts_;
    // In the order of their first finding.
    std::vector<std::pair<std::string, Severity>> kinds_;
};

std::string characterKind(char32_t c) {
    const LookAlike* known = findLookAlike(c);
    return known ? codePointName(c) + " " + std::string(known->name) : codePointName(c);
}

// The message for c, whose kind is kind.
std::string characterMessage(char32_t c, const std::string& kind) {
    std::string message = kind + " is not in the table";
    if (const LookAlike* known = findLookAlike(c)) {
        if (known->replacement == removed) {
            message += "; remove it";
        } else {
            message += "; use " + replacementName(*known);
        }
    }
    return message;
}

// The encoder's message quoted, without the space it begins with.
std::string encoderStops(std::string_view message) {
    return "contract-encoder stops with \"" +
           std::string(message.substr(message.find_first_not_of(' '))) + "\"";
}

}  // namespace

std::string codePointName(char32_t c) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        if (shift < 16 || c >> shift) {
            hex += digits[c >> shift & 0xF];
        }
    }
    return "U+" + hex;
}

struct ListChecker::State {
    State(std::optional<Encoding> listEncoding, std::string_view listName)
        : encoding(listEncoding), name(listName), recorder(report) {}

    // Checks one line, without its line feed; endsInFeed says whether one follows it.
    void checkLine(std::u32string_view line, bool endsInFeed) {
        constexpr Code space = codeOf(u' ');
        codes.clear();
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char32_t c = line[i];
            const Position at{lineNumber, i + 1};
            if (c == U'\r') {
                if (i + 1 != line.size() || !endsInFeed) {
                    recorder.add(at, Severity::warning, "carriage return", loneCarriageReturn,
                                 "carriage return without a line feed: contract-encoder drops it");
                }
                continue;
            }
            const Code code = c <= 0xFFFF ? codeOf(static_cast<char16_t>(c)) : unmappedCode;
            if (code == unmappedCode) {
                const std::string kind = characterKind(c);
                if (recorder.count(Severity::warning, kind)) {
                    recorder.list(at, Severity::warning, characterRule(c),
                                  characterMessage(c, kind));
                }
            }
            codes.push_back(code);
            if (c > 0xFFFF) {
                codes.push_back(unmappedCode);  // the second half of its surrogate pair
            }
        }
        const Position lineStart{lineNumber, 1};
        if (isNameLine(codes)) {
            ++report.contracts;
            fileSize += codes.size() + 2;
            if (report.contracts == maxContracts + 1) {
                tooManyAt = lineStart;
            }
            std::size_t spaces = 0;
            while (spaces < codes.size() && codes[spaces] == space) {
                ++spaces;
            }
            if (spaces > 0 && isDataLine(std::span(codes).subspan(spaces))) {
                recorder.add(lineStart, Severity::warning, "indented data line", indentedDataLine,
                             "spaces before a digit: this line starts a contract named by its "
                             "digits; remove the spaces if it is a data line");
            }
        } else if (isDataLine(codes)) {
            if (report.contracts == 0 && report.dataLines == 0) {
                recorder.add(lineStart, Severity::error, "data line first", dataLineFirst,
                             "the first line is a data line: " +
                                 encoderStops(message::notBeginningWithName));
            }
            ++report.dataLines;
            fileSize += codes.size() + 1;
        }
        if (fileSize > maxFileSize && !tooLargeAt) {
            tooLargeAt = lineStart;
        }
        ++lineNumber;
        lastLineLength = line.size();
    }

    Report finish(bool oddByte) {
        if (encoding) {
            checkLine(pending, false);
        }
        if (oddByte && encoding) {
            // Just past the last character.
            std::string message = "odd length: the file ends in half a character";
            if (*encoding == Encoding::ucs2BigEndian) {
                message += "; " + encoderStops(message::readError(name));
            }
            recorder.add({lineNumber - 1, lastLineLength + 1}, Severity::error, "odd length",
                         oddLength, std::move(message));
        }
        if (tooManyAt) {
            recorder.add(
                *tooManyAt, Severity::error, "too many contracts", tooManyContracts,
                "contract " + std::to_string(maxContracts + 1) + " is one too many: " +
                    encoderStops(message::tooManyContracts(report.contracts, maxContracts)));
        }
        if (tooLargeAt) {
            recorder.add(
                *tooLargeAt, Severity::error, "file too large", fileTooLarge,
                "here the contracts file grows past " + std::to_string(maxFileSize) +
                    " bytes: " + encoderStops(message::fileTooLarge(fileSize, maxFileSize)));
        }
        recorder.finish();
        return std::move(report);
    }

    std::optional<Encoding> encoding;
    std::string name;
    Report report;
    Recorder recorder;
    // The bytes contract-encoder would write: the header, each line and its separator, and
    // each contract's end.
    std::uint64_t fileSize = headerSize;
    std::optional<Position> tooManyAt;
    std::optional<Position> tooLargeAt;
    CodeString codes;  // the codes of the current line, as the encoder keeps them
    std::uint64_t lineNumber = 1;
    std::uint64_t lastLineLength = 0;  // of the line checked last, in characters
    std::u32string pending;            // the start of a line that goes on in the next piece
};

ListChecker::ListChecker(std::optional<Encoding> encoding, std::string_view listName)
    : state_(std::make_unique<State>(encoding, listName)) {
    State& state = *state_;
    if (!encoding) {
        state.recorder.add(
            {1, 1}, Severity::error, "encoding", unknownEncoding,
            "not a list in a known encoding: no mark FE FF or FF FE, and no valid UTF-8");
    } else if (*encoding != Encoding::ucs2BigEndian) {
        state.recorder.add({1, 1}, Severity::error, "encoding", notUcs2,
                           "the list is " + std::string(encodingName(*encoding)) + ", not " +
                               std::string(encodingName(Encoding::ucs2BigEndian)) + ": " +
                               encoderStops(message::notUcs2(state.name)));
    }
}

ListChecker::~ListChecker() = default;

void ListChecker::add(std::u32string_view piece) {
    State& state = *state_;
    if (!state.encoding) {
        return;  // no characters to check
    }
    std::size_t start = 0;
    for (std::size_t feed; (feed = piece.find(U'\n', start)) != std::u32string_view::npos;
         start = feed + 1) {
        if (state.pending.empty()) {
            state.checkLine(piece.substr(start, feed - start), true);
        } else {
            state.pending += piece.substr(start, feed - start);
            state.checkLine(state.pending, true);
            state.pending.clear();
        }
    }
    state.pending += piece.substr(start);
}

Report ListChecker::finish(bool oddByte) {
    return state_->finish(oddByte);
}

Report checkList(const ListText& list, std::string_view listName) {
    ListChecker checker(list.encoding, listName);
    checker.add(list.text);
    return checker.finish(list.oddByte);
}

}  // namespace ce
