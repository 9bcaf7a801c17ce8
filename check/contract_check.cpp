#include "check/contract_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_list.h"
#include "check/list_text.h"
#include "check/look_alikes.h"
#include "check/repair_list.h"
#include "system/console_text.h"
#include "system/native_path.h"
#include "system/replacement_file.h"

#ifndef CE_VERSION
#error "CE_VERSION must name the project's version"
#endif

namespace ce {

namespace {

constexpr std::string_view usage =
    "usage: contract-check LIST [--fix OUT] | contract-check --help | contract-check --version";

constexpr std::string_view help =
    "Finds what is wrong in a contracts list, with its line and column.\n"
    "\n"
    "  contract-check LIST            one line per finding, LIST:LINE:COLUMN: error|warning:\n"
    "                                 MESSAGE, then a summary\n"
    "  contract-check LIST --fix OUT  writes the list repaired, as UCS-2 big-endian with the\n"
    "                                 mark FE FF, to OUT (LIST itself, or - for standard\n"
    "                                 output), says what it changed, and reports what is left\n"
    "  contract-check --help | --version\n"
    "\n"
    "LIST may be UCS-2 big-endian (FE FF), UTF-16 little-endian (FF FE) or UTF-8.\n"
    "-- ends the options, for a LIST whose name begins with a dash.\n"
    "\n"
    "Exit status: 0 when there is nothing to report, 1 when there are findings, 2 for wrong\n"
    "arguments, a list that cannot be read or an OUT that cannot be written.\n";

struct Loaded {
    std::vector<unsigned char> bytes;
    std::string failure;  // why the list could not be read; empty when it was
};

Loaded load(const std::string& path) {
    Loaded loaded;
    std::error_code error;
    if (std::filesystem::is_directory(nativePath(path), error)) {
        loaded.failure = std::make_error_code(std::errc::is_a_directory).message();
        return loaded;
    }
    errno = 0;
    std::ifstream in(nativePath(path), std::ios::binary);
    if (!in) {
        loaded.failure = errno ? std::strerror(errno) : "cannot be opened";
        return loaded;
    }
    loaded.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        loaded.failure = errno ? std::strerror(errno) : "read error";
    }
    return loaded;
}

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void printReport(const Report& report, const std::string& name, std::ostream& out) {
    for (const Finding& finding : report.findings) {
        out << shown(name) << ":" << finding.line << ":" << finding.column << ": "
            << (finding.severity == Severity::error ? "error" : "warning") << ": "
            << shown(finding.message) << "\n";
    }
    for (const Unlisted& more : report.unlisted) {
        out << shown(name) << ": note: " << plural(more.count, "more finding", "more findings")
            << " of this kind not listed: " << more.kind << "\n";
    }
    out << shown(name) << ": " << plural(report.contracts, "contract", "contracts") << ", "
        << plural(report.dataLines, "data line", "data lines") << ", "
        << plural(report.errors, "error", "errors") << ", "
        << plural(report.warnings, "warning", "warnings") << "\n";
}

bool hasFindings(const Report& report) {
    return report.errors + report.warnings > 0;
}

void printRepairs(const ListText& list, const RepairedText& repaired, const std::string& name,
                  std::ostream& out) {
    for (const Repair& repair : repaired.repairs) {
        const LookAlike& row = *findLookAlike(repair.ch);
        out << shown(name) << ": " << repair.count << " x " << codePointName(row.ch) << " "
            << row.name
            << (row.replacement == removed ? " removed" : " replaced by " + replacementName(row))
            << "\n";
    }
    if (*list.encoding != Encoding::ucs2BigEndian) {
        out << shown(name) << ": converted from " << encodingName(*list.encoding) << " to "
            << encodingName(Encoding::ucs2BigEndian) << "\n";
    }
    if (list.oddByte) {
        out << shown(name) << ": removed the odd last byte\n";
    }
}

// Writes list, read in a known encoding, repaired to outPath; reports on report what it
// changed and what is left.
int fix(const ListText& list, const std::string& name, const std::string& outPath,
        std::ostream& report, std::ostream& err) {
    const bool toStandardOutput = outPath == "-";
    const RepairedText repaired = repairList(list.text);
    const std::string file = ucs2BigEndianFile(repaired.text);
    ReplacementFile out;
    const auto cannotWrite = [&](const std::string& reason) {
        err << "contract-check: cannot write "
            << shown(toStandardOutput ? "standard output" : outPath) << ": " << reason << "\n";
        return 2;
    };
    if (toStandardOutput) {
        out.openDescriptor(1);
    } else if (!out.open(outPath, file.size())) {
        return cannotWrite(out.failure());
    }
    if (!out.write(reinterpret_cast<const Code*>(file.data()), file.size()) || !out.commit()) {
        const std::string reason = out.failure();
        out.discard();
        return cannotWrite(reason);
    }
    printRepairs(list, repaired, name, report);
    const Report left = checkList({Encoding::ucs2BigEndian, repaired.text, false}, outPath);
    printReport(left, outPath, report);
    return hasFindings(left) ? 1 : 0;
}

int check(const std::string& path, const std::optional<std::string>& outPath, std::ostream& out,
          std::ostream& err) {
    const Loaded loaded = load(path);
    if (!loaded.failure.empty()) {
        err << "contract-check: cannot read " << shown(path) << ": " << loaded.failure << "\n";
        return 2;
    }
    const ListText list = decodeList(loaded.bytes);
    // With the repaired list on standard output, the report goes beside it.
    std::ostream& report = outPath && *outPath == "-" ? err : out;
    if (outPath && list.encoding) {
        return fix(list, path, *outPath, report, err);
    }
    // A list in no known encoding has no characters to repair: only its findings.
    const Report findings = checkList(list, path);
    printReport(findings, path, report);
    return hasFindings(findings) ? 1 : 0;
}

}  // namespace

int runCheck(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    std::optional<std::string> outPath;
    std::optional<std::string_view> option;
    bool optionsEnded = false;
    bool wrong = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--fix" && !outPath && i + 1 < argc) {
            outPath = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg.starts_with("-")) {
            wrong = wrong || option.has_value();
            option = arg;
        } else {
            operands.emplace_back(arg);
        }
    }
    if (!wrong && option && operands.empty() && !outPath) {
        if (*option == "--help") {
            out << usage << "\n\n" << help << std::flush;
            return 0;
        }
        if (*option == "--version") {
            out << "contract-check " << CE_VERSION << "\n" << std::flush;
            return 0;
        }
    }
    if (wrong || option || operands.size() != 1) {
        err << usage << "\n";
        return 2;
    }
    try {
        const int status = check(operands.front(), outPath, out, err);
        out << std::flush;
        return status;
    } catch (const std::bad_alloc&) {
        err << "contract-check: " << shown(operands.front()) << ": not enough memory\n";
        return 2;
    }
}

}  // namespace ce
