// Reading a contracts.bin back and checking it against the layout the writer produces.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "common/records.h"
#include "format/contracts_format.h"

namespace ce {

// Where and why a file is not a contracts file the encoder could have written.
struct LayoutError {
    std::size_t offset;
    std::string message;
};

// What a sound contracts file holds.
struct ContractsSummary {
    Header header{};
    std::size_t contracts = 0;
    std::size_t dataLines = 0;
};

struct ReadResult {
    ContractsSummary summary;
    std::optional<LayoutError> error;  // set when the bytes break the layout
};

// Checks bytes as a contracts file, without copying any of it; stops at the first place
// that breaks the layout. Where several checks fail at one offset, the first fault in
// reading order is named (an empty line before a missing separator). whole false says that
// bytes are only the start of a longer file, cut once they passed its size field.
ReadResult checkContractsFile(std::span<const Code> bytes, bool whole = true);

// Calls visit(line, isName) for every line of a file that checkContractsFile accepted, in
// file order; line holds its codes without the separator.
template <typename Visit>
void forEachLine(std::span<const Code> file, Visit visit) {
    bool name = true;
    std::size_t start = headerSize;
    for (std::size_t at = headerSize; at < file.size(); ++at) {
        if (file[at] == fieldSeparator) {
            visit(file.subspan(start, at - start), name);
            name = false;
            start = at + 1;
        } else if (file[at] == contractTerminator) {
            name = true;
            start = at + 1;
        }
    }
}

}  // namespace ce
