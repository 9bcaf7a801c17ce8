// The encoder: turns a UCS-2 big-endian contracts list into contracts.bin.
//
// A map of one run. encodeFile calls the stages in this order; each stage reports its own
// failures on the encoder's message stream and returns a status, and the first failure ends
// the run. The stages are methods of this class, so their folders include this header: the
// one include that runs from a stage up to app/.
//
//   encodeFile      derives the output path, runs the stages     app/contract_encoder.cpp
//   readCodes       the file's characters as codes               decoding/read_codes.cpp
//     encodeChar    one character's code                         decoding/encode_char.cpp
//   splitLines      the coded text cut into lines, in place      contracts/split_lines.cpp
//   groupContracts  the lines grouped into contracts             contracts/group_contracts.cpp
//     buildContract one group checked and made a contract        contracts/group_contracts.cpp
//   writeContracts  contracts.bin written and put in place       output/write_contracts.cpp
//
// The coded text is the one buffer the run owns; lines and contracts are views into it.
#pragma once

#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"
#include "system/replacement_file.h"

namespace ce {

class ContractEncoder {
  public:
    // Messages of every stage go to messages.
    explicit ContractEncoder(std::ostream& messages);
    ContractEncoder(const ContractEncoder&) = delete;
    ContractEncoder& operator=(const ContractEncoder&) = delete;

    // Encodes the file at inputPath into contracts.bin in its directory; stops at the first
    // stage that fails and returns its status.
    Status encodeFile(const std::string& inputPath);

    // Reads the file at inputPath, checks its byte-order mark FE FF and its even length, and
    // appends the code of every character to codes; records the shape of the codes in codes,
    // and closes the input on every path.
    Status readCodes(const std::string& inputPath, CodeString& codes);

    // The code of c; reports "Unexpected wchar: " on out and returns unmappedCode if c is
    // not in the table.
    static Code encodeChar(char16_t c, std::ostream& out);

    // Cuts codes into lines at every line feed, dropping carriage returns in place, and
    // appends them to lines: always one line more than codes has line feeds. Appends one
    // spare code to codes, so that every line has a byte after it. Uses the shape of codes
    // where reading recorded it. Always returns 0.
    static Status splitLines(CodeString& codes, LineSequence& lines);

    // Groups lines into contracts, one per name line with the data lines below it; empty
    // lines belong to none and are dropped from lines. Counts every contract and sums its
    // bytes in contracts, but builds none past the header's count limit. Fails if the first
    // non-empty line is a data line.
    Status groupContracts(CodeString& codes, LineSequence& lines, ContractSequence& contracts);

    // Builds one contract from rawData, a name line and its data lines, writing the field
    // separator after each line's codes; fails, appending nothing, if it begins with a data
    // line.
    Status buildContract(CodeString& codes, std::span<Line> rawData, ContractSequence& contracts);

    // Writes contracts to outputPath, replacing any earlier file only once the new one is
    // complete; fails if the header cannot hold the count and bytes grouping summed, or the
    // file cannot be written.
    Status writeContracts(const CodeString& codes, const ContractSequence& contracts,
                          const std::string& outputPath);

    // The marker bytes of contracts.bin, set by the constructor from the format: the stages
    // write them from here. Ends every name and data line, and ends every contract.
    const Code fieldSeparator;
    const Code contractTerminator;

  private:
    std::ostream& messages;
    // Members are destroyed in reverse order: the input closes before the output, and an
    // unfinished output file is removed.
    ReplacementFile output;
    std::ifstream input;
};

}  // namespace ce
