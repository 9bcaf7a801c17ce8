#include "dump/contract_dump.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "decoding/char_table.h"
#include "output/contracts_reader.h"
#include "output/replacement_file.h"

#ifndef CE_VERSION
#error "CE_VERSION must name the project's version"
#endif

namespace ce {

namespace {

constexpr std::string_view usage =
    "usage: contract-dump [--info] FILE | contract-dump --ucs2 OUT FILE | contract-dump --help";

constexpr std::string_view help =
    "Checks a contracts.bin and shows what it holds.\n"
    "\n"
    "  contract-dump FILE           every contract as UTF-8 text: its name line, then its\n"
    "                               data lines, one per line; code 255 shows as U+FFFD\n"
    "  contract-dump --info FILE    the header and what the file holds\n"
    "  contract-dump --ucs2 OUT FILE\n"
    "                               writes the contracts as a UCS-2 big-endian list (mark\n"
    "                               FE FF, CRLF line ends) that contract-encoder turns back\n"
    "                               into the same contracts.bin\n"
    "  contract-dump --help | --version\n"
    "\n"
    "Exit status: 0 when the file is sound, 1 when it cannot be read or breaks the layout\n"
    "(the message names the byte offset), 2 for wrong arguments.\n";

// The character a code stands for; 255 and anything else outside the table show as U+FFFD,
// which the encoder codes as 255 again.
constexpr char16_t replacementCharacter = 0xFFFD;

char16_t characterFor(Code code) {
    return isTableCode(code) ? charOf(code) : replacementCharacter;
}

// A line's characters, without its separator.
std::u16string characters(const CodeString& field) {
    std::u16string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i + 1 < field.size(); ++i) {
        text += characterFor(field[i]);
    }
    return text;
}

template <typename Visit>
void forEachLine(const ContractsFile& file, Visit visit) {
    for (const Contract& contract : file.contracts) {
        visit(contract.name);
        for (const CodeString& line : contract.dataLines) {
            visit(line);
        }
    }
}

std::optional<ContractsFile> load(const std::string& path, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Code> bytes;
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (!in && !in.eof()) {
        err << "contract-dump: cannot read " << path << "\n";
        return std::nullopt;
    }
    ReadResult result = readContractsFile(bytes);
    if (result.error) {
        err << "contract-dump: " << path << ": at byte " << result.error->offset << ": "
            << result.error->message << "\n";
        return std::nullopt;
    }
    return std::move(result.file);
}

int showText(const ContractsFile& file, std::ostream& out) {
    forEachLine(file, [&](const CodeString& line) { out << utf8Line(characters(line)) << '\n'; });
    return out.flush() ? 0 : 1;
}

int showInfo(const ContractsFile& file, std::ostream& out) {
    std::size_t dataLines = 0;
    for (const Contract& contract : file.contracts) {
        dataLines += contract.dataLines.size();
    }
    out << "magic: pb\n"
        << "size: " << file.size << "\n"
        << "count: " << file.count << "\n"
        << "contracts: " << file.contracts.size() << "\n"
        << "data lines: " << dataLines << "\n";
    return out.flush() ? 0 : 1;
}

int writeUcs2(const ContractsFile& file, const std::string& outPath, std::ostream& err) {
    std::vector<Code> text = {0xFE, 0xFF};
    const auto put = [&](char16_t c) {
        text.push_back(static_cast<Code>(c >> 8));
        text.push_back(static_cast<Code>(c & 0xFF));
    };
    forEachLine(file, [&](const CodeString& line) {
        for (char16_t c : characters(line)) {
            put(c);
        }
        put(u'\r');
        put(u'\n');
    });
    ReplacementFile out;
    if (!out.open(outPath) || !out.write(text.data(), text.size()) || !out.commit()) {
        err << "contract-dump: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

std::string utf8Line(const std::u16string& text) {
    std::string utf8;
    for (char16_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

int runDump(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto wrongArguments = [&] {
        err << usage << "\n";
        return 2;
    };
    if (args.size() == 1 && args[0] == "--help") {
        out << usage << "\n\n" << help;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "contract-dump " << CE_VERSION << "\n";
        return 0;
    }
    const bool info = !args.empty() && args[0] == "--info";
    const bool ucs2 = !args.empty() && args[0] == "--ucs2";
    const std::size_t expected = info ? 2 : ucs2 ? 3 : 1;
    if (args.size() != expected || (!info && !ucs2 && args[0].starts_with("-"))) {
        return wrongArguments();
    }
    const std::optional<ContractsFile> file = load(std::string(args.back()), err);
    if (!file) {
        return 1;
    }
    if (info) {
        return showInfo(*file, out);
    }
    if (ucs2) {
        return writeUcs2(*file, std::string(args[1]), err);
    }
    return showText(*file, out);
}

}  // namespace ce
