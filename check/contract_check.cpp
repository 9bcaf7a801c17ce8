#include "check/contract_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_list.h"
#include "check/office_refusal.h"
#include "common/exit_status.h"
#include "common/version.h"
#include "reading/list_text.h"
#include "reading/read_list.h"
#include "repair/look_alikes.h"
#include "repair/repair_list.h"
#include "system/console_text.h"
#include "system/native_path.h"
#include "system/piece_stage.h"
#include "system/replacement_file.h"
#include "system/text_conversion.h"

namespace ce {

namespace {

constexpr std::string_view usage =
    "usage: contract-check [--quiet] [--format text|json] [--lang en|he] "
    "[--from windows-1255|cp862] LIST... "
    "[--fix OUT [--columns]] | contract-check --help | contract-check --version";

constexpr std::string_view help =
    "Finds what is wrong in contracts lists, with its line and column.\n"
    "\n"
    "  contract-check LIST...         one line per finding, LIST:LINE:COLUMN: error|warning:\n"
    "                                 MESSAGE [RULE], then a summary, for each LIST\n"
    "  contract-check LIST --fix OUT  writes the list repaired, as UCS-2 big-endian with the\n"
    "                                 mark FE FF, to OUT (LIST itself, or - for standard\n"
    "                                 output), says what it changed, and reports what is left\n"
    "  --columns                      with --fix, for a sheet saved as CSV: each row becomes\n"
    "                                 its first cell as a name line, then a data line for\n"
    "                                 each further cell that begins with a digit; the text\n"
    "                                 of the others goes on the name line\n"
    "  --quiet                        lists only the errors, which alone set the status 1\n"
    "  --format json                  one JSON object per line for each finding: file, line,\n"
    "                                 column, severity, rule, form, parameters, message and\n"
    "                                 fixable; for each note, with the severity note: file,\n"
    "                                 form, parameters and message, and with --fix repair\n"
    "                                 for each thing it did; then the summary's: file,\n"
    "                                 contracts, dataLines, errors, warnings, encoding and\n"
    "                                 summary\n"
    "  --lang en|he                   the findings, notes, summary and repairs in English (the\n"
    "                                 default) or in Hebrew, which a console shows left to\n"
    "                                 right: for a page or a file\n"
    "  --from windows-1255            reads LIST as Windows-1255 (Hebrew ANSI), with no guess\n"
    "                                 from its bytes\n"
    "  --from cp862                   reads LIST as code page 862 (DOS Hebrew), likewise\n"
    "  contract-check --help | --version\n"
    "\n"
    "LIST may be UCS-2 big-endian (FE FF), UTF-16 little-endian (FF FE), UTF-16 without a\n"
    "mark, UTF-8 (some lines in Windows-1255 too), Windows-1255 (Hebrew ANSI) or code page 862\n"
    "(DOS Hebrew), of at most 4 GiB, a file or a pipe. -- ends the options, for a LIST whose\n"
    "name begins with a dash. An Excel workbook (.xlsx, .xlsm), a Calc spreadsheet (.ods) or a\n"
    "Word or Writer document (.docx, .odt) is read as its rows, which become lines as\n"
    "--columns makes them; a finding then names its cell (SHEET!B12) or its paragraph and\n"
    "column (paragraph 14:3).\n"
    "\n"
    "Exit status: 0 when there is nothing to report, 1 when there are findings, 2 for wrong\n"
    "arguments, a list that cannot be read, an OUT or a report that cannot be written.\n";

struct Options {
    std::vector<std::string> lists;
    std::optional<std::string> fixTo;
    std::optional<Encoding> from;  // --from: the lists' encoding, named
    bool quiet = false;
    bool columns = false;  // --columns: with --fix, the rows are a sheet's
    bool json = false;
    Language language = Language::english;
};

std::string_view severityName(Severity severity) {
    return severity == Severity::error ? "error" : "warning";
}

bool isListed(Severity severity, const Options& options) {
    return severity == Severity::error || !options.quiet;
}

// text as a JSON string, in ASCII, so that no code page can change it on its way.
std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char16_t unit : utf16FromUtf8(text)) {
        if (unit == u'"' || unit == u'\\') {
            json += '\\';
            json += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            json += static_cast<char>(unit);
        } else {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
            json += escaped;
        }
    }
    return json + "\"";
}

// A place of the Office file office in language: a document's names its paragraph.
std::string placeIn(const OfficeList& office, const std::string& place, Language language) {
    if (!isDocument(office.format) || !place.starts_with(paragraphPlace)) {
        return place;
    }
    return wordsOf({"place/paragraph", {{"number", place.substr(paragraphPlace.size())}}},
                   language);
}

// Where a finding is: LINE:COLUMN in a text list; in an Office file its cell ("חוזים!B12")
// or its paragraph and column ("paragraph 14:3", in Hebrew "פסקה 14:3"), text of the file as
// its messages are, in UTF-8 where a path would take the code page.
std::string placeText(const OfficeList* office, std::uint64_t line, std::uint64_t column,
                      Language language) {
    return office ? officePlaceIn(*office, line, column, language)
                  : std::to_string(line) + ":" + std::to_string(column);
}

// A line of the report that is no finding: what --fix did, or how many findings of a kind
// are not listed.
struct Note {
    std::optional<RepairNote> at;  // its place in the list, where it has one; not its text
    std::string_view rule;         // of the findings it is about, where they have one
    Text text;
    bool labelled = false;   // whether its text says "note:"
    bool holdsPath = false;  // whether its words hold a path, to be shown as paths are
};

// A message's members in JSON: its form and parameters, and its words in language.
std::string jsonMessage(const Text& text, Language language) {
    std::string json = "\"form\":" + jsonString(text.form) + ",\"parameters\":{";
    for (const Parameter& parameter : text.parameters) {
        if (&parameter != &text.parameters.front()) {
            json += ',';
        }
        json += jsonString(parameter.name);
        json += ':';
        json += jsonString(parameter.value);
    }
    return json + "},\"message\":" + jsonString(wordsOf(text, language));
}

// In JSON, an object of its own beside the findings, with the severity "note"; a thing --fix
// did (a form "repair/replaced") names it as its repair ("replaced"). office is the Office
// file the list was read from, whose places are its cells and paragraphs.
void printNote(const Note& note, const std::string& name, const Options& options, std::ostream& out,
               const OfficeList* office = nullptr) {
    if (options.json) {
        out << "{\"file\":" << jsonString(name);
        if (note.at) {
            out << ",\"line\":" << note.at->line << ",\"column\":" << note.at->column;
            if (office) {
                out << ",\"place\":"
                    << jsonString(
                           placeText(office, note.at->line, note.at->column, options.language));
            }
        }
        out << ",\"severity\":\"note\"";
        if (!note.rule.empty()) {
            out << ",\"rule\":" << jsonString(note.rule);
        }
        if (constexpr std::string_view repair = "repair/"; note.text.form.starts_with(repair)) {
            out << ",\"repair\":" << jsonString(note.text.form.substr(repair.size()));
        }
        out << "," << jsonMessage(note.text, options.language) << "}\n";
        return;
    }
    out << shown(name);
    if (note.at) {
        out << ":" << placeText(office, note.at->line, note.at->column, options.language);
    }
    out << ": " << (note.labelled ? "note: " : "");
    const std::string words = wordsOf(note.text, options.language);
    if (note.holdsPath) {
        out << shown(words) << "\n";
    } else {
        out << words << "\n";
    }
}

// The last line of a list's report: what it holds, and how many findings of each severity.
std::string summaryOf(const Report& report, Language language) {
    return wordsOf({"summary",
                    {{"contracts", std::to_string(report.contracts)},
                     {"dataLines", std::to_string(report.dataLines)},
                     {"errors", std::to_string(report.errors)},
                     {"warnings", std::to_string(report.warnings)}}},
                   language);
}

void printReport(const Report& report, const std::string& name, const Options& options,
                 std::ostream& out, const OfficeList* office = nullptr) {
    for (const Finding& finding : report.findings) {
        if (!isListed(finding.severity, options)) {
            continue;
        }
        const std::string place = placeText(office, finding.line, finding.column, options.language);
        if (options.json) {
            out << "{\"file\":" << jsonString(name) << ",\"line\":" << finding.line
                << ",\"column\":" << finding.column;
            if (office) {
                out << ",\"place\":" << jsonString(place);
            }
            out << ",\"severity\":\"" << severityName(finding.severity)
                << "\",\"rule\":" << jsonString(finding.rule) << ","
                << jsonMessage(finding.text, options.language)
                << ",\"fixable\":" << (finding.fixable ? "true" : "false") << "}\n";
        } else {
            out << shown(name) << ":" << place << ": " << severityName(finding.severity) << ": "
                << wordsOf(finding.text, options.language) << " [" << finding.rule << "]\n";
        }
    }
    for (const Unlisted& more : report.unlisted) {
        if (isListed(more.severity, options)) {
            printNote({std::nullopt, more.rule, more.text, true}, name, options, out);
        }
    }
    if (!options.quiet && options.json) {
        out << "{\"file\":" << jsonString(name) << ",\"contracts\":" << report.contracts
            << ",\"dataLines\":" << report.dataLines << ",\"errors\":" << report.errors
            << ",\"warnings\":" << report.warnings << ",\"encoding\":"
            << (report.encoding && !office ? jsonString(encodingName(*report.encoding)) : "null")
            << ",\"summary\":" << jsonString(summaryOf(report, options.language)) << "}\n";
    } else if (!options.quiet) {
        out << shown(name) << ": " << summaryOf(report, options.language) << "\n";
    }
}

// The exit status of a report: 1 when it has findings that count, 0 when not.
int statusOf(const Report& report, const Options& options) {
    return report.errors + (options.quiet ? 0 : report.warnings) > 0 ? exitFailure : exitSuccess;
}

bool repairsSomething(const Report& report) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [](const Finding& finding) { return finding.fixable; });
}

bool hasRule(const Report& report, std::string_view rule) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [&](const Finding& finding) { return finding.rule == rule; });
}

// Whether the list is a sheet of several columns, which --fix repairs only with --columns.
bool isSheet(const Report& report) {
    return hasRule(report, "csv-columns");
}

// The notes of reading an Office file: the header row left out, at its place.
void printOfficeNotes(const ListFile& list, const std::string& name, const Options& options,
                      std::ostream& out) {
    if (!list.office() || options.quiet) {
        return;
    }
    for (const auto& [at, form] : list.office()->notes) {
        const Text text{form, {}};
        const std::string place = placeIn(*list.office(), at, options.language);
        if (options.json) {
            out << "{\"file\":" << jsonString(name) << ",\"place\":" << jsonString(place)
                << ",\"severity\":\"note\"," << jsonMessage(text, options.language) << "}\n";
        } else {
            out << shown(name) << ":" << place << ": note: " << wordsOf(text, options.language)
                << "\n";
        }
    }
}

// What --fix did to the list: a line each, as text or, with --format json, as a note with
// the line's form, parameters and words.
void printRepairs(const ListFile& list, const RepairSummary& summary, const std::string& name,
                  const Options& options, std::ostream& out) {
    const OfficeList* office = list.office() ? &*list.office() : nullptr;
    const auto say = [&](Text text) {
        printNote({std::nullopt, {}, std::move(text)}, name, options, out);
    };
    for (const Repair& repair : summary.repairs) {
        const LookAlike& row = *findLookAlike(repair.ch);
        say({row.fix == Fix::remove ? "repair/removed" : "repair/replaced",
             {{"count", std::to_string(repair.count)}, {"named", codePointName(row.ch)}}});
    }
    for (const Text& line : summary.lines) {
        say(line);
    }
    for (const RepairNote& note : summary.notes) {
        printNote({note, {}, note.text, true}, name, options, out, office);
    }
    if (office) {
        const std::string format(officeFormatName(office->format));
        say(office->sheet.empty()
                ? Text{"repair/written", {{"format", format}}}
                : Text{"repair/written-sheet", {{"sheet", office->sheet}, {"format", format}}});
        return;
    }
    const Encoding encoding = *list.encoding();
    if (encoding != Encoding::ucs2BigEndian) {
        const bool guessed =
            (encoding == Encoding::windows1255 || encoding == Encoding::codePage862) &&
            !list.clue().named;
        const std::string encoded(encodingName(encoding));
        say(guessed ? Text{"repair/converted-guess",
                           {{"encoding", encoded},
                            {"guessed",
                             encoding == Encoding::windows1255 ? "Windows-1255" : "code page 862"}}}
                    : Text{"repair/converted", {{"encoding", encoded}}});
    }
    if (list.oddByte()) {
        say({"repair/odd-byte", {}});
    }
}

// Says, after the report of the list name, why --fix wrote nothing to outPath: the form
// "unwritten/..." of the reason, with its parameters.
void printNothingWritten(const std::string& name, const std::string& outPath, Text why,
                         const Options& options, std::ostream& out) {
    if (!options.quiet) {
        why.parameters.insert(why.parameters.begin(), {"out", outPath});
        printNote({std::nullopt, {}, std::move(why), false, true}, name, options, out);
    }
}

int cannotRead(const std::string& path, const std::string& reason, std::ostream& err) {
    err << "contract-check: cannot read " << shown(path) << ": " << reason << "\n";
    return exitTrouble;
}

// Checks list and prints the report; nothing when the list cannot be read, which err is told.
std::optional<Report> checkAndReport(ListFile& list, const std::string& path,
                                     const Options& options, std::ostream& reportOut,
                                     std::ostream& err) {
    // The size of the list as --fix repairs it costs a repair of every line, and only the
    // findings that --fix mends with line breaks need it, which most lists have none of: it
    // is found in a read of its own where they have, when the list can be read again.
    const bool sizeApart = list.canBeReadAgain();
    std::optional<ListChecker> checker;
    const auto read = [&] {
        if (sizeApart) {
            checker.emplace(ListChecker::withoutRepairedSize(list.encoding(), path, list.clue()));
        } else {
            checker.emplace(list.encoding(), path, list.clue());
        }
        return list.read([&](std::u32string_view piece) { checker->add(piece); });
    };
    if (!read() && !(list.readsAgain() && read())) {
        cannotRead(path, list.failure(), err);
        return std::nullopt;
    }
    // An Office file read as it is checked may turn out to be one that cannot be read.
    if (list.officeRefused()) {
        return std::nullopt;
    }
    Report report = checker->finish(list.oddByte());
    if (sizeApart && mendsWithLineBreaks(report)) {
        RepairedSize repaired;
        if (!list.read([&](std::u32string_view piece) { repaired.add(piece); })) {
            cannotRead(path, list.failure(), err);
            return std::nullopt;
        }
        repaired.leaveLineBreaks(report);
    }
    printOfficeNotes(list, path, options, reportOut);
    printReport(report, path, options, reportOut, list.office() ? &*list.office() : nullptr);
    return report;
}

// Reports list, with a line too long to repair at line, as a check does, and what of it was
// written: nothing to a file, the lines before that line to standard output.
int reportTooLong(ListFile& list, const std::string& name, const std::string& outPath,
                  std::uint64_t line, const Options& options, std::ostream& reportOut,
                  std::ostream& err) {
    const std::optional<Report> report = checkAndReport(list, name, options, reportOut, err);
    if (!report) {
        return exitTrouble;
    }
    const std::vector<Parameter> tooLong = {{"line", std::to_string(line)},
                                            {"most", std::to_string(maxLineLength)}};
    if (outPath == "-") {
        if (!options.quiet) {
            printNote({std::nullopt, {}, {"unwritten/too-long-to-standard-output", tooLong}}, name,
                      options, reportOut);
        }
        return exitTrouble;
    }
    printNothingWritten(name, outPath, {"unwritten/too-long", tooLong}, options, reportOut);
    return statusOf(*report, options);
}

// Writes list, read in a known encoding, repaired to outPath ("-" for standard output) with
// repairOptions; reports on reportOut what it changed and what is left, as a fresh check of
// the bytes written finds it. Nothing, with nothing written and repairOptions changed, when
// the list is to be repaired again: the line breaks make it too large for a contracts file,
// or it is a sheet whose tabs, made spaces, --columns would need.
std::optional<int> repairTo(ListFile& list, const std::string& name, const std::string& outPath,
                            RepairOptions& repairOptions, const Options& options,
                            std::ostream& reportOut, std::ostream& err) {
    const bool toStandardOutput = outPath == "-";
    const auto cannotWrite = [&](const std::string& reason) {
        err << "contract-check: cannot write "
            << shown(toStandardOutput ? "standard output" : outPath) << ": " << shown(reason)
            << "\n";
        return exitTrouble;
    };
    ReplacementFile out;
    // Redirected into the list, the repaired list would be read as the list goes on.
    if (toStandardOutput && standardOutputIs(name)) {
        return cannotWrite("it is the list being read");
    }
    if (toStandardOutput) {
        out.openDescriptor(1);
    } else if (!out.open(outPath)) {
        return cannotWrite(out.failure());
    }
    ListRepairer repairer(repairOptions);
    ReadBack readBack;
    ListChecker left = repairOptions.lineBreaks ? ListChecker::ofRepaired(outPath)
                                                : ListChecker(Encoding::ucs2BigEndian, outPath);
    std::string bytes = "\xFE\xFF";
    bool writing = out.write(reinterpret_cast<const Code*>(bytes.data()), bytes.size());
    std::u32string repaired;
    // The check of what is written goes on beside the repair of what comes next.
    PieceStage checking([&](std::u32string_view piece) { left.add(readBack.add(piece)); });
    // Writes the repaired text, and checks it as a fresh check of OUT reads it back.
    const auto write = [&] {
        bytes.clear();
        appendUcs2BigEndian(repaired, bytes);
        writing = writing && out.write(reinterpret_cast<const Code*>(bytes.data()), bytes.size());
        checking.hand(repaired);
    };
    bool anyText = false;
    const bool read = list.read([&](std::u32string_view piece) {
        anyText = anyText || !piece.empty();
        repairer.add(piece, repaired);
        write();
    });
    if (!read) {
        out.discard();
        return cannotRead(name, list.failure(), err);
    }
    // Repaired, an empty file would be a list of no contracts, which the encoder takes.
    if (isEmptyFile(*list.encoding(), anyText)) {
        out.discard();
        const Report report =
            ListChecker(list.encoding(), name, list.clue()).finish(list.oddByte());
        printReport(report, name, options, reportOut);
        printNothingWritten(name, outPath, {"unwritten/empty-list", {}}, options, reportOut);
        return statusOf(report, options);
    }
    const RepairSummary summary = repairer.finish(repaired);
    write();
    if (summary.tooLongLine && !toStandardOutput) {
        out.discard();
        return reportTooLong(list, name, outPath, *summary.tooLongLine, options, reportOut, err);
    }
    if ((summary.tooLargeWithLineBreaks || summary.tabsAgain) && !toStandardOutput) {
        out.discard();
        repairOptions.lineBreaks = repairOptions.lineBreaks && !summary.tooLargeWithLineBreaks;
        repairOptions.innerTabs = summary.tabsAgain.value_or(repairOptions.innerTabs);
        return std::nullopt;
    }
    if (!writing || !out.commit()) {
        const std::string reason = out.failure();
        out.discard();
        return cannotWrite(reason);
    }
    if (summary.tooLongLine) {
        return reportTooLong(list, name, outPath, *summary.tooLongLine, options, reportOut, err);
    }
    checking.finish();
    left.add(readBack.finish());
    const Report report = left.finish(false);
    printOfficeNotes(list, name, options, reportOut);
    if (!options.quiet) {
        printRepairs(list, summary, name, options, reportOut);
    }
    printReport(report, outPath, options, reportOut);
    return statusOf(report, options);
}

// Writes list repaired to outPath; without the line breaks put in where they would make the
// list too large for a contracts file, and keeping the tabs of a sheet, for --columns.
int fix(ListFile& list, const std::string& name, const std::string& outPath, const Options& options,
        std::ostream& reportOut, std::ostream& err) {
    RepairOptions repairOptions{true, options.columns};
    if (list.office()) {
        // Its rows are lines already, and a tab in a cell stands for no cell of its own.
        repairOptions.columns = false;
        repairOptions.innerTabs = InnerTabs::spaces;
    }
    for (;;) {
        if (const std::optional<int> status =
                repairTo(list, name, outPath, repairOptions, options, reportOut, err)) {
            return *status;
        }
    }
}

// A part of a path in the form of paths inside the tools.
std::string pathText(const std::filesystem::path& part) {
    const std::u8string text = part.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

std::string fixedName(const std::string& path) {
    const std::string extension = pathText(nativePath(path).extension());
    return path.substr(0, path.size() - extension.size()) + ".fixed.txt";
}

namespace {

// In a window of its own, offers to write the list repaired beside it, saying so when that
// replaces an earlier repair; a sheet's rows split into their cells, as --fix --columns
// writes them, since that is what the encoder needs.
int offerFix(const std::string& path, Options options, bool office, std::ostream& out,
             std::ostream& err, const ReadKey& readKey) {
    const std::string fixedPath = fixedName(path);
    const std::string fixedFile = pathText(nativePath(fixedPath).filename());
    out << (options.columns ? "--fix --columns" : "--fix") << " can write the list "
        << (office ? "as the text contract-encoder reads" : "repaired") << " beside it, as "
        << shown(fixedFile);
    std::error_code unknown;
    if (std::filesystem::exists(nativePath(fixedPath), unknown)) {
        out << ", replacing the " << shown(fixedFile) << " already there";
    }
    out << ".\n"
        << "Press Enter to write it, any other key not to: " << std::flush;
    const int key = readKey();
    out << "\n";
    if (key != '\r' && key != '\n') {
        return -1;
    }
    ListFile again;
    if (!again.open(path, {options.from, true})) {
        return cannotRead(path, again.failure(), err);
    }
    return fix(again, path, fixedPath, options, out, err);
}

// Where the report goes: beside the repaired list when that is on standard output.
std::ostream& reportStream(const Options& options, std::ostream& out, std::ostream& err) {
    return options.fixTo && *options.fixTo == "-" ? err : out;
}

// Reports a file that begins as an Office file but cannot be read as one, with one finding
// and nothing written; returns its exit status.
int refuseOffice(const OfficeReading& refused, const std::string& path, const Options& options,
                 std::ostream& reportOut) {
    const OfficeRefusal refusal = officeRefusal(refused);
    Report report;
    report.findings.push_back({1, 1, Severity::error, wordsOf(refusal.text, Language::english),
                               refusal.rule, false, refusal.text});
    report.errors = 1;
    printReport(report, path, options, reportOut);
    if (options.fixTo) {
        printNothingWritten(path, *options.fixTo, {"unwritten/not-a-list", {}}, options, reportOut);
    }
    return statusOf(report, options);
}

// Checks one list, or repairs it with options.fixTo; returns its exit status.
int checkOneList(const std::string& path, const Options& options, std::ostream& out,
                 std::ostream& err, const ReadKey& readKey) {
    ListFile list;
    // --fix may read the list twice, when its first repair is to be done again. A check
    // alone checks an Office file's lines as its rows are read, and a list that begins as
    // UTF-8 as it is shown to be UTF-8.
    if (!list.open(path,
                   {options.from, options.fixTo.has_value(), !options.fixTo, !options.fixTo})) {
        return cannotRead(path, list.failure(), err);
    }
    std::ostream& reportOut = reportStream(options, out, err);
    if (const auto& refused = list.officeRefused()) {
        return refuseOffice(*refused, path, options, reportOut);
    }
    if (options.fixTo && list.encoding()) {
        return fix(list, path, *options.fixTo, options, reportOut, err);
    }
    const std::optional<Report> checked = checkAndReport(list, path, options, reportOut, err);
    if (const auto& refused = list.officeRefused(); !checked && refused) {
        return refuseOffice(*refused, path, options, reportOut);
    }
    if (!checked) {
        return exitTrouble;
    }
    const Report& report = *checked;
    if (options.fixTo) {
        printNothingWritten(path, *options.fixTo, {"unwritten/unknown-encoding", {}}, options,
                            reportOut);
    }
    const int status = statusOf(report, options);
    const bool sheet = isSheet(report) && !list.office();
    // An Office file is offered as text whatever it holds: contract-encoder reads no other.
    if (readKey && !options.fixTo && list.encoding() && !hasRule(report, "line-too-long") &&
        (sheet || repairsSomething(report) || list.office())) {
        Options offered = options;
        offered.columns = sheet;
        const int fixed = offerFix(path, offered, list.office().has_value(), out, err, readKey);
        return fixed == exitTrouble ? exitTrouble : status;
    }
    return status;
}

// Parses argv into options; nothing for arguments that make no run (help, version, wrong).
std::optional<Options> parse(int argc, const char* const argv[], std::ostream& out,
                             std::ostream& err, int& status) {
    Options options;
    std::vector<std::string_view> others;  // options that are not for a run
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            options.lists.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--fix" && !options.fixTo && hasValue) {
            options.fixTo = argv[++i];
        } else if (arg == "--format" && hasValue &&
                   (std::string_view(argv[i + 1]) == "json" ||
                    std::string_view(argv[i + 1]) == "text")) {
            options.json = std::string_view(argv[++i]) == "json";
        } else if (arg == "--from" && !options.from && hasValue &&
                   (std::string_view(argv[i + 1]) == "windows-1255" ||
                    std::string_view(argv[i + 1]) == "cp862")) {
            options.from = std::string_view(argv[++i]) == "cp862" ? Encoding::codePage862
                                                                  : Encoding::windows1255;
        } else if (const std::optional<Language> language =
                       arg == "--lang" && hasValue ? languageNamed(argv[i + 1]) : std::nullopt) {
            options.language = *language;
            ++i;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--columns") {
            options.columns = true;
        } else {
            others.push_back(arg);
        }
    }
    const bool alone = argc == 2 && others.size() == 1;
    if (alone && others.front() == "--help") {
        out << usage << "\n\n" << help;
        status = exitSuccess;
        return std::nullopt;
    }
    if (alone && others.front() == "--version") {
        out << "contract-check " << version << "\n";
        status = exitSuccess;
        return std::nullopt;
    }
    if (!others.empty() || options.lists.empty() || (options.fixTo && options.lists.size() != 1) ||
        (options.columns && !options.fixTo)) {
        err << usage << "\n";
        status = exitTrouble;
        return std::nullopt;
    }
    return options;
}

// Whether out took everything written to it; reason says why not.
bool written(std::ostream& out, std::string& reason) {
    errno = 0;
    out.flush();
    if (out.fail()) {
        reason = errno ? std::strerror(errno) : "write error";
        return false;
    }
    return true;
}

}  // namespace

int runCheck(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
             const ReadKey& readKey) {
    int status = exitSuccess;
    const std::optional<Options> options = parse(argc, argv, out, err, status);
    if (!options) {
        if (std::string reason; status == exitSuccess && !written(out, reason)) {
            err << "contract-check: cannot write standard output: " << reason << "\n" << std::flush;
            return exitTrouble;
        }
        return status;
    }
    for (const std::string& path : options->lists) {
        try {
            status = std::max(status, checkOneList(path, *options, out, err, readKey));
        } catch (const std::bad_alloc&) {
            err << "contract-check: " << shown(path) << ": not enough memory\n";
            status = std::max(status, exitFailure);
        }
        if (std::string reason;
            !written(out, reason) || !written(reportStream(*options, out, err), reason)) {
            err << "contract-check: cannot write the report: " << reason << "\n" << std::flush;
            return exitTrouble;
        }
    }
    return status;
}

std::string officePlaceIn(const OfficeList& office, std::uint64_t line, std::uint64_t column,
                          Language language) {
    return placeIn(office, officePlace(office, line, column), language);
}

}  // namespace ce
