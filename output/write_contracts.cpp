// Writing contracts.bin in the layout of format/contracts_format.h.
#include <ostream>

#include "app/contract_encoder.h"
#include "common/exit_status.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "format/contracts_format.h"
#include "output/header_limits.h"
#include "system/console_text.h"

namespace ce {

namespace {

std::uint64_t fileSize(const std::vector<Contract>& contracts) {
    std::uint64_t size = headerSize;
    for (const Contract& contract : contracts) {
        size += contract.name.length + 1;  // the terminator; separators are in the lines
        for (const Line& line : contract.dataLines) {
            size += line.length;
        }
    }
    return size;
}

// Writes the header and every contract into the open file; false at the first failed write.
bool writeBody(ReplacementFile& file, const CodeString& codes,
               const std::vector<Contract>& contracts, std::uint32_t size) {
    const auto header = encodeHeader({size, static_cast<std::uint16_t>(contracts.size())});
    const auto put = [&](Line line) { return file.write(codes.data() + line.offset, line.length); };
    if (!file.write(header.data(), header.size())) {
        return false;
    }
    for (const Contract& contract : contracts) {
        if (!put(contract.name)) {
            return false;
        }
        for (const Line& line : contract.dataLines) {
            if (!put(line)) {
                return false;
            }
        }
        if (!file.write(&contractTerminator, 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Status ContractEncoder::writeContracts(const CodeString& codes,
                                       const std::vector<Contract>& contracts,
                                       const std::string& outputPath) {
    const std::uint64_t size = fileSize(contracts);
    if (const Status status = checkHeaderLimits(contracts.size(), size, messages)) {
        return status;
    }

    const bool written = output.open(outputPath, size) &&
                         writeBody(output, codes, contracts, static_cast<std::uint32_t>(size));
    if (!written || !output.commit()) {
        const std::string reason = output.failure();
        output.discard();
        messages << shown(message::couldNotWrite(outputPath, reason));
        lineEnd(messages);
        return exitTrouble;
    }
    return 0;
}

}  // namespace ce
