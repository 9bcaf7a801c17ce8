// Grouping lines into contracts: a contract starts at every name line and takes the data
// lines below it.
#include <iostream>
#include <optional>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "contracts/line_class.h"

namespace ce {

Status ContractEncoder::groupContracts(LineSequence&& lines, std::vector<Contract>& contracts) {
    const std::span<CodeString> all(lines);
    std::optional<std::size_t> groupStart;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].empty()) {
            continue;
        }
        if (!groupStart) {
            groupStart = i;
        } else if (isNameLine(all[i])) {
            if (const Status status =
                    buildContract(all.subspan(*groupStart, i - *groupStart), contracts)) {
                return status;
            }
            groupStart = i;
        }
    }
    // A text without a non-empty line holds no contract, which is no failure.
    return groupStart ? buildContract(all.subspan(*groupStart), contracts) : 0;
}

Status ContractEncoder::buildContract(std::span<CodeString> rawData,
                                      std::vector<Contract>& contracts) {
    auto line = rawData.begin();
    while (line != rawData.end() && line->empty()) {
        ++line;
    }
    if (line == rawData.end()) {
        return 0;
    }
    if (isDataLine(*line)) {
        std::cout << " Contract rawData is not beginning with name";
        lineEnd();
        return 1;
    }
    // Moved, not assigned: assignment would copy the codes out of the lines' arena.
    Contract contract{std::move(*line), {}};
    contract.name.push_back(fieldSeparator);
    contract.dataLines.reserve(rawData.end() - line - 1);
    for (++line; line != rawData.end(); ++line) {
        if (!line->empty()) {
            contract.dataLines.push_back(std::move(*line));
            contract.dataLines.back().push_back(fieldSeparator);
        }
    }
    contracts.push_back(std::move(contract));
    return 0;
}

}  // namespace ce
