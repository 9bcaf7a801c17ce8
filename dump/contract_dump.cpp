/*
 * Turns a command line into one of three views of a contracts file: plain text, a short summary or
 * a UCS-2 list. runDump sorts the arguments into a mode and its paths, and dumpFile loads the file
 * and has it checked before a view is made. That order matters, because the views walk the bytes
 * with forEachLine, which checks nothing itself. Complaints go to err and results to out or the
 * chosen output file, and the exit status is handed back up through the return values.
 */
#include "dump/contract_dump.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>
#include <string_view>
#include <vector>

#include "common/exit_status.h"
#include "common/version.h"
#include "decoding/char_table.h"
#include "dump/contracts_reader.h"
#include "system/console_text.h"
#include "system/file_loader.h"
#include "system/replacement_file.h"
#include "system/text_conversion.h"

namespace ce {

namespace {

constexpr std::string_view usage =
    "usage: contract-dump [--info] FILE | contract-dump --ucs2 OUT FILE | contract-dump --help"
    " | contract-dump --version";

// What a double-click on the .exe, or a drop of more than one file, shows.
constexpr std::string_view dropHint =
    "Drop a contracts.bin on contract-dump.exe to see what it holds.";

constexpr std::string_view help =
    "Checks a contracts.bin and shows what it holds.\n"
    "\n"
    "  contract-dump FILE           every contract as UTF-8 text: its name line, then its\n"
    "                               data lines, one per line; code 255 shows as U+FFFD\n"
    "  contract-dump --info FILE    the header and what the file holds\n"
    "  contract-dump --ucs2 OUT FILE\n"
    "                               writes the contracts as a UCS-2 big-endian list (mark\n"
    "                               FE FF, CRLF line ends) that contract-encoder turns back\n"
    "                               into the same contracts.bin; OUT - is standard output\n"
    "  contract-dump --help | --version\n"
    "\n"
    "-- ends the options, for a FILE whose name begins with a dash.\n"
    "\n"
    "Exit status: 0 when the file is sound, 1 when it breaks the layout (the message names\n"
    "the byte offset) or memory runs out, 2 for wrong arguments, a file that cannot be read\n"
    "or output that cannot be written.\n";

// The character a code stands for; 255 and anything else outside the table show as U+FFFD,
// which the encoder codes as 255 again.
constexpr char16_t replacementCharacter = 0xFFFD;

// The table is asked first, so charOf is reached only with a code the table holds.
char16_t characterFor(Code code) {
    return isTableCode(code) ? charOf(code) : replacementCharacter;
}

std::u16string characters(std::span<const Code> line) {
    std::u16string text;
    // Each code becomes exactly one UTF-16 unit, so this one reservation is enough.
    text.reserve(line.size());
    for (const Code code : line) {
        text += characterFor(code);
    }
    return text;
}

// How much of a stream to read: a file that is no contracts file from its first bytes on
// needs no more, and one byte past what the size field says shows it wrong.
std::uint64_t enoughToCheck(std::span<const Code> bytes) {
    // The size field cannot be read yet, so the answer is a limit above the largest size it could
    // hold.
    if (bytes.size() < headerSize) {
        return maxFileSize + 1;
    }
    if (bytes[0] != magic[0] || bytes[1] != magic[1]) {
        return headerSize;
    }
    // Widened to 64 bits before the 1 is added, since a size of 0xFFFFFFFF would otherwise wrap to
    // 0. A size field of 100 asks for 101 bytes.
    return std::uint64_t{decodeHeader(bytes.first<headerSize>()).size} + 1;
}

int cannotWrite(std::string_view what, std::ostream& err, const std::string& reason) {
    err << "contract-dump: cannot write " << shown(what) << ": " << shown(reason) << "\n";
    return exitTrouble;
}

int finish(std::ostream& out, std::ostream& err) {
    // The flush brings out errors that buffering had held back, and a write that failed earlier
    // still shows in the stream's state. errno may be 0 by then, so EIO stands in as the reason.
    if (!out.flush()) {
        return cannotWrite("standard output", err, std::strerror(errno ? errno : EIO));
    }
    return exitSuccess;
}

int showText(std::span<const Code> file, std::ostream& out, std::ostream& err) {
    // Names and data lines print alike and can still be told apart, as the check lets only data
    // lines begin with a digit.
    forEachLine(file, [&](std::span<const Code> line, bool) {
        out << utf8FromUtf16(characters(line)) << '\n';
    });
    return finish(out, err);
}

int showInfo(const ContractsSummary& summary, std::ostream& out, std::ostream& err) {
    // The magic is fixed text because a file with another one never gets here. For the same reason
    // count and contracts show equal numbers.
    out << "magic: pb\n"
        << "size: " << summary.header.size << "\n"
        << "count: " << summary.header.count << "\n"
        << "contracts: " << summary.contracts << "\n"
        << "data lines: " << summary.dataLines << "\n";
    return finish(out, err);
}

int writeUcs2(std::span<const Code> file, const std::string& path, const std::string& outPath,
              std::ostream& err) {
    ReplacementFile out;
    const bool toStandardOutput = outPath == "-";
    const std::string shownOut = toStandardOutput ? "standard output" : outPath;
    // Tested before anything is opened for writing, so that a refusal leaves the contracts file as
    // it was.
    if (toStandardOutput ? standardOutputIs(path) : isSameFile(outPath, path)) {
        return cannotWrite(shownOut, err, "it is the contracts file being read");
    }
    if (toStandardOutput) {
        out.openDescriptor(1);
    } else if (!out.open(outPath)) {
        return cannotWrite(outPath, err, out.failure());
    }
    // The mark waits here and goes out with the first line. In a file with no contracts no line is
    // visited, and the write after the loop sends the mark alone.
    std::vector<Code> text = {0xFE, 0xFF};
    bool written = true;
    const auto put = [&](char16_t c) {
        // High byte first: U+FFFD goes out as FF FD.
        text.push_back(static_cast<Code>(c >> 8));
        text.push_back(static_cast<Code>(c & 0xFF));
    };
    forEachLine(file, [&](std::span<const Code> line, bool) {
        for (const Code code : line) {
            put(characterFor(code));
        }
        put(u'\r');
        put(u'\n');
        // forEachLine cannot be stopped early, so after a failed write the remaining lines are
        // still visited but no longer written.
        written = written && out.write(text.data(), text.size());
        text.clear();
    });
    // The commit is tried only when every write went through; any failure leads to discard
    // instead.
    if (!(written && out.write(text.data(), text.size()) && out.commit())) {
        // Copied before discard, so that the message does not depend on what discard does to out.
        const std::string reason = out.failure();
        out.discard();
        return cannotWrite(shownOut, err, reason);
    }
    return exitSuccess;
}

enum class Mode { text, info, ucs2 };

// outPath has a meaning in ucs2 mode only; the other modes ignore it.
int dumpFile(Mode mode, const std::string& path, const std::string& outPath, std::ostream& out,
             std::ostream& err) {
    const LoadedFile loaded = loadFile(path, maxFileSize, enoughToCheck);
    if (!loaded.failure.empty()) {
        err << "contract-dump: cannot read " << shown(path) << ": " << loaded.failure
            << (loaded.tooLarge ? ", which no contracts file is" : "") << "\n";
        return exitTrouble;
    }
    const ReadResult result = checkContractsFile(loaded.bytes, loaded.whole);
    if (result.error) {
        const std::size_t offset = result.error->offset;
        err << "contract-dump: " << shown(path) << ": ";
        // A whole file of 5 bytes fails at offset 5, which is its end. When only the start was
        // loaded, the same offset is just where loading stopped, so it is given as a plain byte
        // position.
        if (offset == loaded.bytes.size() && loaded.whole) {
            err << "at the end of the file (byte " << offset << ")";
        } else {
            err << "at byte " << offset;
        }
        err << ": " << result.error->message << "\n";
        return exitFailure;
    }
    switch (mode) {
        case Mode::info:
            return showInfo(result.summary, out, err);
        case Mode::ucs2:
            return writeUcs2(loaded.bytes, path, outPath, err);
        case Mode::text:
            break;
    }
    return showText(loaded.bytes, out, err);
}

}  // namespace

int runDump(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
            bool ownWindow) {
    std::vector<std::string_view> options;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only the first -- ends the options; a later one is an operand. Options are recognised
        // anywhere before it, so FILE --info works like --info FILE.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.starts_with("-")) {
            options.push_back(arg);
        } else {
            // A lone dash also lands here, which lets --ucs2 take it as OUT.
            operands.emplace_back(arg);
        }
    }
    const auto wrongArguments = [&] {
        (ownWindow ? out : err) << (ownWindow ? dropHint : usage) << "\n";
        return exitTrouble;
    };
    if (options.size() > 1) {
        return wrongArguments();
    }
    const std::string_view option = options.empty() ? "" : options[0];
    if ((option == "--help" || option == "--version") && operands.empty()) {
        if (option == "--help") {
            out << usage << "\n\n" << help;
        } else {
            out << "contract-dump " << version << "\n";
        }
        return finish(out, err);
    }
    const Mode mode = option == "--info"   ? Mode::info
                      : option == "--ucs2" ? Mode::ucs2
                                           : Mode::text;
    const std::size_t expected = mode == Mode::ucs2 ? 2 : 1;
    // An option that still maps to text mode is either unknown, or --help or --version given along
    // with an operand.
    if ((!option.empty() && mode == Mode::text) || operands.size() != expected) {
        return wrongArguments();
    }
    try {
        // With two operands the front is OUT and the back is FILE. With one, both are FILE, which
        // does no harm as outPath is then ignored.
        return dumpFile(mode, operands.back(), operands.front(), out, err);
    } catch (const std::bad_alloc&) {
        // Covers loading, checking and output alike; memory running out counts as a failure, not
        // as trouble with the arguments or files.
        err << "contract-dump: " << shown(operands.back()) << ": not enough memory\n";
        return exitFailure;
    }
}

}  // namespace ce
