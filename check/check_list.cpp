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

Report checkList(const ListText& list, std::string_view listName) {
    Report report;
    Recorder recorder(report);
    const std::string name(listName);
    if (!list.encoding) {
        recorder.add({1, 1}, Severity::error, "encoding",
                     "not a list in a known encoding: no mark FE FF or FF FE, and no valid UTF-8");
        recorder.finish();
        return report;
    }
    if (*list.encoding != Encoding::ucs2BigEndian) {
        recorder.add({1, 1}, Severity::error, "encoding",
                     "the list is " + std::string(encodingName(*list.encoding)) + ", not " +
                         std::string(encodingName(Encoding::ucs2BigEndian)) + ": " +
                         encoderStops(name + " is not it UC2-BE-BOM format"));
    }

    const std::u32string_view text = list.text;
    constexpr Code space = codeOf(u' ');
    // The bytes contract-encoder would write: the header, each line and its separator, and
    // each contract's end.
    std::uint64_t fileSize = headerSize;
    std::optional<Position> tooManyAt;
    std::optional<Position> tooLargeAt;
    CodeString codes;  // the codes of the current line, as the encoder keeps them
    std::uint64_t lineNumber = 1;
    for (std::size_t start = 0; start <= text.size(); ++lineNumber) {
        const std::size_t feed = std::min(text.find(U'\n', start), text.size());
        codes.clear();
        for (std::size_t i = start; i < feed; ++i) {
            const char32_t c = text[i];
            const Position at{lineNumber, i - start + 1};
            if (c == U'\r') {
                if (i + 1 != feed || feed == text.size()) {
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
        start = feed + 1;
    }

    if (list.oddByte) {
        // Just past the last character.
        const std::size_t lastFeed = text.rfind(U'\n');
        const std::uint64_t column =
            lastFeed == std::u32string_view::npos ? text.size() + 1 : text.size() - lastFeed;
        std::string message = "odd length: the file ends in half a character";
        if (*list.encoding == Encoding::ucs2BigEndian) {
            message += "; " + encoderStops("Error while reading " + name);
        }
        recorder.add({lineNumber - 1, column}, Severity::error, "odd length", std::move(message));
    }
    if (tooManyAt) {
        recorder.add(*tooManyAt, Severity::error, "too many contracts",
                     "contract " + std::to_string(maxContracts + 1) + " is one too many: " +
                         encoderStops("Too many contracts: " + std::to_string(report.contracts) +
                                      ", at most " + std::to_string(maxContracts) + " fit"));
    }
    if (tooLargeAt) {
        recorder.add(*tooLargeAt, Severity::error, "file too large",
                     "here the contracts file grows past " + std::to_string(maxFileSize) +
                         " bytes: " +
                         encoderStops("Contracts file too large: " + std::to_string(fileSize) +
                                      " bytes, at most " + std::to_string(maxFileSize) + " fit"));
    }
    recorder.finish();
    return report;
}

}  // namespace ce
