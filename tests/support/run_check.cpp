/*
 * Holds the encoder, the dump, the checker and the repair against a model and against each other
 * for arbitrary input. Each check returns nothing when all held, else a text for the first thing
 * that did not. checkRun and checkRoundTrip go through files in the caller's directory, checkFix
 * works mostly in memory and uses scratch directories for the command line, and readAsChecked
 * streams a file so that checkReadAsChecked can compare it with decodeList. Later steps lean on
 * earlier ones, so the order of the tests within a function matters.
 */
#include "support/run_check.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "app/contract_encoder.h"
#include "check/check_list.h"
#include "check/contract_check.h"
#include "decoding/char_table.h"
#include "dump/contract_dump.h"
#include "dump/contracts_reader.h"
#include "office/office_file.h"
#include "reading/list_text.h"
#include "reading/read_list.h"
#include "repair/repair_list.h"
#include "support/files.h"
#include "support/model.h"
#include "support/ucs2.h"

namespace ce::test {

namespace {

// The span only points into bytes, so the string must outlive it; a temporary serves only within
// its own full expression.
std::span<const Code> codesOf(const std::string& bytes) {
    return {reinterpret_cast<const Code*>(bytes.data()), bytes.size()};
}

// The encoder's messages are dropped; callers judge by the status and by the contracts.bin they
// expect beside input.
Status encodeQuietly(const std::filesystem::path& input) {
    std::ostringstream discarded;
    ContractEncoder encoder(discarded);
    return encoder.encodeFile(input.string());
}

}  // namespace

std::optional<std::string> checkRun(std::string_view content,
                                    const std::filesystem::path& directory) {
    const std::filesystem::path input = directory / "in.txt";
    const std::filesystem::path output = directory / "contracts.bin";
    // A file from an earlier run in the same directory would otherwise pass for this run's output.
    std::filesystem::remove(output);
    writeFile(input, std::string(content));

    const Status status = encodeQuietly(input);
    const std::optional<std::string> written = readFile(output);
    const std::optional<std::u16string> text = textOf(content);  // nothing: decoding fails
    const std::optional<std::string> expected = text ? modelContractsFile(*text) : std::nullopt;
    if (status != 0 && status != 1) {
        return "status " + std::to_string(status);
    }
    // Status 0 must come with a file and 1 without; together with the next test this also ensures
    // that expected holds a value wherever written does.
    if ((status == 0) != written.has_value()) {
        return "status " + std::to_string(status) + (written ? " with" : " without") + " a file";
    }
    if ((status == 0) != expected.has_value()) {
        return "status " + std::to_string(status) + " where the model says otherwise";
    }
    // The names come as one string, so directory must hold nothing else on entry; a temporary file
    // left by the encoder would show here.
    if (const std::string left = listDirectory(directory);
        left != (written ? "contracts.bin in.txt" : "in.txt")) {
        return "left behind: " + left;
    }
    if (!written) {
        return std::nullopt;
    }
    if (*written != *expected) {
        return "contracts.bin differs from the model";
    }

    const std::span<const Code> file = codesOf(*written);
    if (const ReadResult read = checkContractsFile(file); read.error) {
        return "contracts.bin breaks the layout at byte " + std::to_string(read.error->offset) +
               ": " + read.error->message;
    }
    // Back through the table, the lines must be the input's non-empty lines.
    const std::vector<std::u16string> lines = modelNonEmptyLines(*text);
    std::size_t next = 0;
    std::optional<std::string> broken;
    forEachLine(file, [&](std::span<const Code> line, bool) {
        if (broken) {
            return;
        }
        // The bounds test comes first, so a surplus line in the file counts as a mismatch and
        // never indexes past lines.
        bool same = next < lines.size() && lines[next].size() == line.size();
        for (std::size_t i = 0; same && i < line.size(); ++i) {
            // Characters without a code all become unmappedCode and cannot be told apart again, so
            // there the test is only that the input's character has no code either; any other code
            // must map back exactly.
            same = line[i] == unmappedCode ? codeOf(lines[next][i]) == unmappedCode
                                           : charOf(line[i]) == lines[next][i];
        }
        if (!same) {
            broken = "a line does not decode to line " + std::to_string(next);
        }
        ++next;
    });
    if (broken) {
        return broken;
    }
    // Surplus lines were caught in the callback; this catches too few.
    return next == lines.size() ? std::nullopt
                                : std::optional<std::string>("lines missing from contracts.bin");
}

// Turns contracts into a list with --ucs2 and encodes that list; the bytes must come back
// unchanged. contracts must be a file the dump accepts, since a refusal is reported as a failure.
std::optional<std::string> checkRoundTrip(std::string_view contracts,
                                          const std::filesystem::path& directory) {
    const std::filesystem::path original = directory / "original.bin";
    const std::filesystem::path list = directory / "list.txt";
    const std::filesystem::path output = directory / "contracts.bin";
    writeFile(original, std::string(contracts));
    std::filesystem::remove(output);

    // argv keeps pointers into these strings, so they need names that last past runDump.
    const std::string originalArg = original.string();
    const std::string listArg = list.string();
    const char* const argv[] = {"contract-dump", "--ucs2", listArg.c_str(), originalArg.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    if (runDump(4, argv, out, err) != 0) {
        return "--ucs2 failed: " + err.str();
    }
    if (encodeQuietly(list) != 0) {
        return "the encoder refused the list --ucs2 wrote";
    }
    // A missing file is an empty optional, which is unequal to any string, so it is reported here
    // too.
    if (readFile(output) != std::string(contracts)) {
        return "encoding the list --ucs2 wrote gives another contracts.bin";
    }
    return std::nullopt;
}

namespace {

// What contract-check prints on standard output for args, whose file names are in directory.
std::string runCheckIn(const std::filesystem::path& directory, std::vector<std::string> args) {
    std::vector<const char*> argv = {"contract-check"};
    // args is the function's own copy: each name is completed before its pointer is taken, and the
    // vector does not grow afterwards, so the pointers hold through runCheck.
    for (std::string& arg : args) {
        if (!arg.starts_with("--")) {
            arg = (directory / arg).string();
        }
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    runCheck(static_cast<int>(argv.size()), argv.data(), out, err);
    return out.str();
}

// The report that --fix prints on OUT, with --columns or not, must be what a check of OUT
// prints.
std::optional<std::string> checkReportOfOut(std::string_view list, bool columns) {
    const ScratchDirectory directory;
    writeFile(directory / "l.txt", std::string(list));
    std::vector<std::string> args = {"l.txt", "--fix", "f.txt"};
    if (columns) {
        args.emplace_back("--columns");
    }
    const std::string fixed = runCheckIn(directory.path(), args);
    if (!readFile(directory / "f.txt")) {
        return std::nullopt;  // in no known encoding
    }
    // Only lines that open with OUT's full path are kept, the same path runCheckIn gives the
    // second run, so the two texts can be compared whole.
    const std::string out = (directory / "f.txt").string();
    std::string onOut;
    for (std::size_t start = 0; start < fixed.size();) {
        const std::size_t end = fixed.find('\n', start) + 1;
        const std::string line = fixed.substr(start, end - start);
        if (line.starts_with(out + ":")) {
            onOut += line;
        }
        start = end;
    }
    if (onOut != runCheckIn(directory.path(), {"f.txt"})) {
        return std::string("the report on OUT after --fix") + (columns ? " --columns" : "") +
               " is not what a check of OUT finds";
    }
    return std::nullopt;
}

// A report as a text, to compare two.
std::string reportText(const Report& report) {
    std::string text;
    for (const Finding& f : report.findings) {
        text += std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                std::string(f.rule) + (f.fixable ? " fixable " : " ") + f.message + "\n";
    }
    for (const Unlisted& more : report.unlisted) {
        text += std::to_string(more.count) + " more " + more.kind + "\n";
    }
    return text + std::to_string(report.contracts) + " " + std::to_string(report.dataLines) + " " +
           std::to_string(report.errors) + " " + std::to_string(report.warnings);
}

// Read in two pieces of bytes and checked in two pieces of text, as contract-check reads a
// file block by block, a list must give the report it gives read whole. Its last byte says
// where the pieces are cut.
std::optional<std::string> checkInPieces(std::string_view list, const ListText& whole) {
    if (!whole.encoding) {
        return std::nullopt;
    }
    const std::string bytes(list);
    const std::size_t cutAt = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back());
    const std::span<const unsigned char> text =
        codesOf(bytes).subspan(std::min(markOf(codesOf(bytes)).size, bytes.size()));
    // The + 1 makes a cut at the very end possible and avoids a modulo by zero for an empty text.
    // With 10 bytes of text and a last byte of 13, 13 % 11 cuts into 2 and 8 bytes.
    const std::size_t byteCut = cutAt % (text.size() + 1);
    ListDecoder decoder(*whole.encoding);
    ListText pieces{whole.encoding, U"", false, whole.clue};
    // The cut may split a character, so this holds only if the decoder carries the unfinished
    // bytes from one add to the next.
    if (!decoder.add(text.first(byteCut), pieces.text) ||
        !decoder.add(text.subspan(byteCut), pieces.text) || !decoder.finish(pieces.text)) {
        return "the list read in pieces is in no known encoding";
    }
    pieces.oddByte = decoder.oddByte();
    if (pieces.text != whole.text || pieces.oddByte != whole.oddByte) {
        return "the list read in pieces is not the list read whole";
    }
    // Cut afresh, now counted in characters, so a line may be split between the two calls of add.
    const std::size_t textCut = cutAt % (pieces.text.size() + 1);
    ListChecker checker(pieces.encoding, "l.txt", pieces.clue);
    checker.add(std::u32string_view(pieces.text).substr(0, textCut));
    checker.add(std::u32string_view(pieces.text).substr(textCut));
    if (reportText(checker.finish(pieces.oddByte)) != reportText(checkList(whole, "l.txt"))) {
        return "the list checked in pieces has another report than checked whole";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkFix(std::string_view list) {
    const ListText read = decodeList(codesOf(std::string(list)));
    const Report report = checkList(read, "l.txt");
    for (const Finding& finding : report.findings) {
        if (finding.line == 0 || finding.column == 0 || finding.message.empty()) {
            return "a finding without a position or a message";
        }
    }
    // Fewer is allowed, since the report gives findings it does not list as counts in unlisted.
    if (report.findings.size() > report.errors + report.warnings) {
        return "more findings listed than counted";
    }
    if (const auto broken = checkInPieces(list, read)) {
        return broken;
    }
    if (!read.encoding) {
        return std::nullopt;
    }
    const RepairedText repaired = repairList(read.text);
    // Read back, two lone surrogates that a removal put side by side are one character: the
    // bytes are what must come back.
    const std::string written = ucs2BigEndianFile(repaired.text);
    const ListText reread = decodeList(codesOf(written));
    if (reread.encoding != Encoding::ucs2BigEndian || ucs2BigEndianFile(reread.text) != written) {
        return "the repaired list does not read back as written";
    }
    if (repairList(reread.text).text != reread.text) {
        return "the repaired list has something left to fix";
    }
    // Only this direction is tested: a list refused before may stay refused or become accepted.
    if (checkText(read.text).contentAccepted && !checkText(reread.text).contentAccepted) {
        return "the repair made a list that contract-encoder takes one it refuses";
    }
    // What is still to repair stands only on a line left as it is.
    for (const Finding& finding : checkList(reread, "f.txt").findings) {
        const auto& notes = repaired.summary.notes;
        // Note and finding are matched by line number alone, so both must count lines alike even
        // though one comes from the repair and the other from a check of its result.
        const bool kept = std::any_of(notes.begin(), notes.end(), [&](const RepairNote& note) {
            return note.line == finding.line && note.message.starts_with("left as it is");
        });
        if (finding.fixable && !kept) {
            return "the repaired list is still reported with a repair: " + finding.message;
        }
    }
    if (const auto broken = checkReportOfOut(list, false)) {
        return broken;
    }
    // A sheet's cells may hold what a second --columns splits again: of its promises, those
    // that hold for any cells.
    const ListText columns =
        decodeList(codesOf(ucs2BigEndianFile(repairList(read.text, true).text)));
    if (checkText(read.text).contentAccepted && !checkText(columns.text).contentAccepted) {
        return "--columns made a list that contract-encoder takes one it refuses";
    }
    return checkReportOfOut(list, true);
}

ListAsChecked readAsChecked(const std::filesystem::path& path, const ListReading& reading) {
    ListAsChecked read;
    ListFile file;
    if (!file.open(path.string(), reading)) {
        read.failure = "cannot be opened: " + file.failure();
        return read;
    }
    // Starts over on every call: text from a reading that failed midway is dropped, and reads
    // tells the caller how many were made.
    const auto readOnce = [&] {
        read.text.clear();
        ++read.reads;
        return file.read([&](std::u32string_view piece) { read.text += piece; });
    };
    // A failed first reading is repeated at most once, and only if the file says it can be read
    // again.
    if (!readOnce() && !(file.readsAgain() && readOnce())) {
        read.failure = "cannot be read: " + file.failure();
        return read;
    }
    // Asked after the last reading, so they describe the one that succeeded rather than an
    // abandoned one.
    read.encoding = file.encoding();
    read.clue = file.clue();
    read.oddByte = file.oddByte();
    return read;
}

std::optional<std::string> checkReadAsChecked(std::string_view list,
                                              const std::filesystem::path& directory) {
    const std::string bytes(list);
    if (isOfficeFile(codesOf(bytes))) {
        return std::nullopt;
    }
    const std::filesystem::path path = directory / "l.txt";
    writeFile(path, bytes);
    const ListAsChecked read = readAsChecked(path, {std::nullopt, false, true, true});
    if (!read.failure.empty()) {
        return "the list " + read.failure;
    }
    const ListText whole = decodeList(codesOf(bytes));
    if (read.encoding != whole.encoding) {
        return "the list read as it is checked is in another encoding than read whole";
    }
    // With no known encoding on either side there is no text to compare.
    if (whole.encoding && (read.text != whole.text || read.oddByte != whole.oddByte)) {
        return "the list read as it is checked is not the list read whole";
    }
    return std::nullopt;
}

}  // namespace ce::test
