// Grouping lines into contracts: a contract starts at every name line and takes the data
// lines below it.
#include <optional>
#include <ostream>

#include "app/contract_encoder.h"
#include "common/exit_status.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "contracts/line_class.h"
#include "format/contracts_format.h"

namespace ce {

namespace {

// Lines ahead, about 2 KiB of text: enough to hide the trip to memory.
constexpr std::size_t prefetchAhead = 128;

}  // namespace

Status ContractEncoder::groupContracts(CodeString& codes, LineSequence& lines,
                                       ContractSequence& contracts) {
    // Empty lines belong to no contract: once one is seen, the others move down over them,
    // so that each contract's lines lie side by side, and lines[0, kept) are final. Lines
    // of contracts past the header's limit are counted, never kept or built.
    std::size_t kept = 0;
    std::optional<std::size_t> groupStart;
    const auto buildGroup = [&] {
        const std::span<Line> rawData(lines.data() + *groupStart, kept - *groupStart);
        return contracts.count <= maxContracts ? buildContract(codes, rawData, contracts)
                                               : exitSuccess;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line line = lines[i];
        // The first code of a line a little further on, which decides its class, is on its
        // way from memory by the time the loop gets there.
        if (i + prefetchAhead < lines.size()) {
            __builtin_prefetch(codes.data() + lines[i + prefetchAhead].offset);
        }
        if (line.length == 0) {
            continue;
        }
        if (!groupStart || isNameLine(codesOf(codes, line))) {
            if (groupStart) {
                if (const Status status = buildGroup()) {
                    return status;
                }
            }
            ++contracts.count;
            contracts.bytes += terminatorBytes;
            groupStart = kept;
        }
        contracts.bytes += lineBytes(line.length);
        if (contracts.count <= maxContracts) {
            if (kept != i) {
                lines[kept] = line;
            }
            ++kept;
        }
    }
    // Shrinking keeps the built contracts' views valid.
    lines.resize(kept);
    // A text without a non-empty line holds no contract, which is no failure.
    return groupStart ? buildGroup() : exitSuccess;
}

Status ContractEncoder::buildContract(CodeString& codes, std::span<Line> rawData,
                                      ContractSequence& contracts) {
    if (isDataLine(codesOf(codes, rawData.front()))) {
        messages << message::notBeginningWithName;
        lineEnd(messages);
        return exitFailure;
    }
    // Each line's separator takes the byte its line break left free.
    for (Line& line : rawData) {
        codes[line.offset + line.length] = fieldSeparator;
        ++line.length;
    }
    contracts.push_back({rawData.front(), rawData.subspan(1)});
    return exitSuccess;
}

}  // namespace ce
