#include "support/run_check.h"

#include <iostream>
#include <optional>
#include <streambuf>

#include "app/contract_encoder.h"
#include "output/contracts_reader.h"
#include "support/files.h"
#include "support/model.h"
#include "support/ucs2.h"

namespace ce::test {

namespace {

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

}  // namespace

std::string checkRun(std::string_view content, const std::filesystem::path& directory) {
    const std::filesystem::path input = directory / "in.txt";
    const std::filesystem::path output = directory / "contracts.bin";
    std::filesystem::remove(output);
    writeFile(input, std::string(content));

    Status status;
    {
        NullBuffer discard;
        std::streambuf* const saved = std::cout.rdbuf(&discard);
        ContractEncoder encoder;
        status = encoder.encodeFile(input.string());
        std::cout.rdbuf(saved);
    }

    const std::optional<std::string> written = readFile(output);
    const std::optional<std::u16string> text = textOf(content);  // nothing: decoding fails
    const std::optional<std::string> expected = text ? modelContractsFile(*text) : std::nullopt;
    if (status != 0 && status != 1) {
        return "status " + std::to_string(status);
    }
    if ((status == 0) != written.has_value()) {
        return "status " + std::to_string(status) + (written ? " with" : " without") + " a file";
    }
    if ((status == 0) != expected.has_value()) {
        return "status " + std::to_string(status) + " where the model says otherwise";
    }
    if (const std::string left = listDirectory(directory);
        left != (written ? "contracts.bin in.txt" : "in.txt")) {
        return "left behind: " + left;
    }
    if (!written) {
        return "";
    }
    if (*written != *expected) {
        return "contracts.bin differs from the model";
    }

    const ReadResult read =
        readContractsFile({reinterpret_cast<const Code*>(written->data()), written->size()});
    if (read.error) {
        return "contracts.bin breaks the layout at byte " + std::to_string(read.error->offset) +
               ": " + read.error->message;
    }
    // Back through the table, the lines must be the input's non-empty lines.
    const std::vector<std::u16string> lines = modelNonEmptyLines(*text);
    std::size_t next = 0;
    const auto matches = [&](const CodeString& field) {
        if (next == lines.size() || lines[next].size() + 1 != field.size()) {
            return false;
        }
        for (std::size_t i = 0; i + 1 < field.size(); ++i) {
            const Code code = field[i];
            if (code == unmappedCode ? codeOf(lines[next][i]) != unmappedCode
                                     : charOf(code) != lines[next][i]) {
                return false;
            }
        }
        ++next;
        return true;
    };
    for (const Contract& contract : read.file.contracts) {
        if (!matches(contract.name)) {
            return "a name does not decode to line " + std::to_string(next);
        }
        for (const CodeString& line : contract.dataLines) {
            if (!matches(line)) {
                return "a data line does not decode to line " + std::to_string(next);
            }
        }
    }
    return next == lines.size() ? "" : "lines missing from contracts.bin";
}

}  // namespace ce::test
