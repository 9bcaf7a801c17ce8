// The contracts file, read by a program outside this tool; its layout is exact to the byte.
//
//   file       = magic size count contract{count}
//   magic      = 0x70 0x62                       ; "pb"
//   size       = u32le                           ; length of the whole file, header included
//   count      = u16le                           ; number of contracts
//   contract   = name dataLine* 0x01
//   name       = code+ 0x00                      ; the name line
//   dataLine   = code+ 0x00                      ; one line that begins with a digit
//   code       = any table code, or 255 for a character outside the table
//
// No padding, alignment or checksum. The table never yields 0x00 or 0x01, so they only
// ever mark ends.
#include <array>
#include <cstdint>
#include <iostream>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "output/contracts_file.h"

namespace ce {

namespace {

std::uint64_t fileSize(const std::vector<Contract>& contracts) {
    std::uint64_t size = headerSize;
    for (const Contract& contract : contracts) {
        size += contract.name.size() + 1;  // the terminator; separators are in the lines
        for (const CodeString& line : contract.dataLines) {
            size += line.size();
        }
    }
    return size;
}

std::array<Code, headerSize> header(std::uint32_t size, std::uint16_t count) {
    return {magic[0],
            magic[1],
            static_cast<Code>(size),
            static_cast<Code>(size >> 8),
            static_cast<Code>(size >> 16),
            static_cast<Code>(size >> 24),
            static_cast<Code>(count),
            static_cast<Code>(count >> 8)};
}

// Writes the header and every contract into the open file; false at the first failed write.
bool writeFile(ReplacementFile& file, const std::vector<Contract>& contracts, std::uint32_t size,
               Code terminator) {
    const auto head = header(size, static_cast<std::uint16_t>(contracts.size()));
    if (!file.write(head.data(), head.size())) {
        return false;
    }
    for (const Contract& contract : contracts) {
        if (!file.write(contract.name.data(), contract.name.size())) {
            return false;
        }
        for (const CodeString& line : contract.dataLines) {
            if (!file.write(line.data(), line.size())) {
                return false;
            }
        }
        if (!file.write(&terminator, 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Status checkHeaderLimits(std::uint64_t count, std::uint64_t size) {
    if (count > maxContracts) {
        std::cout << " Too many contracts: " << count << ", at most " << maxContracts << " fit";
        lineEnd();
        return 1;
    }
    if (size > maxFileSize) {
        std::cout << " Contracts file too large: " << size << " bytes, at most " << maxFileSize
                  << " fit";
        lineEnd();
        return 1;
    }
    return 0;
}

Status ContractEncoder::writeContracts(const std::vector<Contract>& contracts,
                                       const std::string& outputPath) {
    const std::uint64_t size = fileSize(contracts);
    if (const Status status = checkHeaderLimits(contracts.size(), size)) {
        return status;
    }

    const bool written =
        output.open(outputPath, size) &&
        writeFile(output, contracts, static_cast<std::uint32_t>(size), contractTerminator);
    if (!written || !output.commit()) {
        output.discard();
        std::cout << " Could not write file " << outputPath;
        lineEnd();
        return 1;
    }
    return 0;
}

}  // namespace ce
