// Reading a contracts.bin back and checking it against the layout the writer produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/records.h"

namespace ce {

// Where and why a file is not a contracts file the encoder could have written.
struct LayoutError {
    std::size_t offset;
    std::string message;
};

// What a contracts file holds: its header and its contracts, each line still ended by
// its 0x00 separator, exactly as the writer takes them.
struct ContractsFile {
    std::uint32_t size = 0;
    std::uint16_t count = 0;
    std::vector<Contract> contracts;
};

struct ReadResult {
    ContractsFile file;
    std::optional<LayoutError> error;  // set when the bytes break the layout
};

// Parses bytes as a contracts file; stops at the first place that breaks the layout.
ReadResult readContractsFile(std::span<const Code> bytes);

}  // namespace ce
