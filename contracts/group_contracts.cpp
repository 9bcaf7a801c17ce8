// Grouping lines into contracts: a contract starts at every name line and takes the data
// lines below it.
#include <optional>
#include <ostream>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "contracts/line_class.h"
#include "format/contracts_format.h"

namespace ce {

Status ContractEncoder::groupContracts(CodeString& codes, LineSequence& lines,
                                       std::vector<Contract>& contracts) {
    // Empty lines belong to no contract: the others move down over them, so that each
    // contract's lines lie side by side, and lines[0, kept) are final.
    std::size_t kept = 0;
    std::optional<std::size_t> groupStart;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line line = lines[i];
        if (line.length == 0) {
            continue;
        }
        if (!groupStart) {
            groupStart = kept;
        } else if (isNameLine(codesOf(codes, line))) {
            const std::span<Line> rawData(lines.data() + *groupStart, kept - *groupStart);
            if (const Status status = buildContract(codes, rawData, contracts)) {
                return status;
            }
            groupStart = kept;
        }
        lines[kept++] = line;
    }
    // Shrinking keeps the built contracts' views valid.
    lines.resize(kept);
    // A text without a non-empty line holds no contract, which is no failure.
    return groupStart ? buildContract(codes, std::span(lines).subspan(*groupStart), contracts) : 0;
}

Status ContractEncoder::buildContract(CodeString& codes, std::span<Line> rawData,
                                      std::vector<Contract>& contracts) {
    if (isDataLine(codesOf(codes, rawData.front()))) {
        messages << message::notBeginningWithName;
        lineEnd(messages);
        return 1;
    }
    // Each line's separator takes the byte its line break left free.
    for (Line& line : rawData) {
        codes[line.offset + line.length] = fieldSeparator;
        ++line.length;
    }
    contracts.push_back({rawData.front(), rawData.subspan(1)});
    return 0;
}

}  // namespace ce
