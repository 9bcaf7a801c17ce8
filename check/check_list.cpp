#include "check/check_list.h"

#include <algorithm>
#include <map>
#include <optional>

#include "check/look_alikes.h"
#include "common/records.h"
#include "contracts/line_class.h"
#include "decoding/char_table.h"
#include "format/contracts_format.h"

namespace ce {

namespace {

struct Position {
    std::uint64_t line;
    std::uint64_t column;
};

// Keeps the first listedPerKind findings of each kind and counts the others.
class Recorder {
  public:
    explicit Recorder(Report& report) : report_(report) {}

    void add(Position at, Severity severity, const std::string& kind, std::string message) {
        if (count(severity, kind)) {
            list(at, severity, std::move(message));
        }
    }

    // Counts a finding of kind; whether it is to be listed. A caller whose message costs
    // something to build asks first, then lists it.
    bool count(Severity severity, const std::string& kind) {
        ++(severity == Severity::error ? report_.errors : report_.warnings);
        auto [counted, first] = counts_.try_emplace(kind, 0);
        if (first) {
            kinds_.push_back(kind);
        }
        return ++counted->second <= listedPerKind;
    }

    void list(Position at, Severity severity, std::string message) {
        report_.findings.push_back({at.line, at.column, severity, std::move(message)});
    }

    // Puts the findings in the order of their positions.
    void finish() {
        std::stable_sort(report_.findings.begin(), report_.findings.end(),
                         [](const Finding& a, const Finding& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        for (const std::string& kind : kinds_) {
            if (counts_[kind] > listedPerKind) {
                report_.unlisted.push_back({kind, counts_[kind] - listedPerKind});
            }
        }
    }

  private:
    Report& report_;
    std::map<std::string, std::uint64_t> counts_;
    std::vector<std::string> kinds_;  // in the order of their first finding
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

std::string encoderStops(const std::string& message) {
    return "contract-encoder stops with \"" + message + "\"";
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
                    recorder.add(at, Severity::warning, "carriage return",
                                 "carriage return without a line feed: contract-encoder drops it");
                }
                continue;
            }
            const Code code = c <= 0xFFFF ? codeOf(static_cast<char16_t>(c)) : unmappedCode;
            if (code == unmappedCode) {
                const std::string kind = characterKind(c);
                if (recorder.count(Severity::warning, kind)) {
                    recorder.list(at, Severity::warning, characterMessage(c, kind));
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
            fileSize += lineBytes(codes.size()) + terminatorBytes;
            if (report.contracts == maxContracts + 1) {
                tooManyAt = lineStart;
            }
            std::size_t spaces = 0;
            while (spaces < codes.size() && codes[spaces] == space) {
                ++spaces;
            }
            if (spaces > 0 && isDataLine(std::span(codes).subspan(spaces))) {
                recorder.add(lineStart, Severity::warning, "indented data line",
                             "spaces before a digit: this line starts a contract named by its "
                             "digits; remove the spaces if it is a data line");
            }
        } else if (isDataLine(codes)) {
            if (report.contracts == 0 && report.dataLines == 0) {
                recorder.add(lineStart, Severity::error, "data line first",
                             "the first line is a data line: " +
                                 encoderStops("Contract rawData is not beginning with name"));
            }
            ++report.dataLines;
            fileSize += lineBytes(codes.size());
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
                message += "; " + encoderStops("Error while reading " + name);
            }
            recorder.add({lineNumber - 1, lastLineLength + 1}, Severity::error, "odd length",
                         std::move(message));
        }
        if (tooManyAt) {
            recorder.add(
                *tooManyAt, Severity::error, "too many contracts",
                "contract " + std::to_string(maxContracts + 1) + " is one too many: " +
                    encoderStops("Too many contracts: " + std::to_string(report.contracts) +
                                 ", at most " + std::to_string(maxContracts) + " fit"));
        }
        if (tooLargeAt) {
            recorder.add(
                *tooLargeAt, Severity::error, "file too large",
                "here the contracts file grows past " + std::to_string(maxFileSize) + " bytes: " +
                    encoderStops("Contracts file too large: " + std::to_string(fileSize) +
                                 " bytes, at most " + std::to_string(maxFileSize) + " fit"));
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
            {1, 1}, Severity::error, "encoding",
            "not a list in a known encoding: no mark FE FF or FF FE, and no valid UTF-8");
    } else if (*encoding != Encoding::ucs2BigEndian) {
        state.recorder.add({1, 1}, Severity::error, "encoding",
                           "the list is " + std::string(encodingName(*encoding)) + ", not " +
                               std::string(encodingName(Encoding::ucs2BigEndian)) + ": " +
                               encoderStops(state.name + " is not it UC2-BE-BOM format"));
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
