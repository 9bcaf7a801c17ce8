// The encoder: turns a UCS-2 big-endian contracts list into contracts.bin.
#pragma once

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"
#include "decoding/char_table.h"
#include "output/replacement_file.h"

namespace ce {

// One encoding run's stages and the resources they share. Every stage reports its own
// failures on standard output and returns a status; callers only pass the status on.
class ContractEncoder {
  public:
    ContractEncoder() = default;
    ContractEncoder(const ContractEncoder&) = delete;
    ContractEncoder& operator=(const ContractEncoder&) = delete;
    // Closes the input and discards an unfinished output, whichever is still open.
    ~ContractEncoder();

    // Encodes the file at inputPath into contracts.bin in its directory; stops at the first
    // stage that fails and returns its status.
    Status encodeFile(const std::string& inputPath);

    // The code of c; reports "Unexpected wchar: " and returns unmappedCode if c is not in the
    // table.
    static Code encodeChar(char16_t c) {
        const Code code = codeOf(c);
        if (code == unmappedCode) {
            reportUnmapped(c);
        }
        return code;
    }

    // Reads the file at inputPath, checks its byte-order mark FE FF and its even length, and
    // appends the code of every character to codes.
    Status readCodes(const std::string& inputPath, CodeString& codes);

    // Cuts codes into lines at every line feed, dropping carriage returns, and appends them to
    // lines: always one line more than codes has line feeds. Always returns 0.
    static Status splitLines(const CodeString& codes, LineSequence& lines);

    // Groups lines into contracts, one per name line with the data lines below it; empty lines
    // belong to none. Moves the lines' codes into contracts, which then live in the lines'
    // memory resource. Fails if the first non-empty line is a data line.
    Status groupContracts(LineSequence&& lines, std::vector<Contract>& contracts);

    // Builds one contract from rawData, a name line and its data lines (empty lines skipped),
    // moving their codes; fails, appending nothing, if it begins with a data line.
    Status buildContract(std::span<CodeString> rawData, std::vector<Contract>& contracts);

    // Writes contracts to outputPath, replacing any earlier file only once the new one is
    // complete; fails if the header cannot hold them or the file cannot be written.
    Status writeContracts(const std::vector<Contract>& contracts, const std::string& outputPath);

    // Ends every name and data line in contracts.bin.
    const Code fieldSeparator = 0x00;
    // Ends every contract in contracts.bin.
    const Code contractTerminator = 0x01;

  private:
    static void reportUnmapped(char16_t c);

    std::ifstream input;
    ReplacementFile output;
};

}  // namespace ce
