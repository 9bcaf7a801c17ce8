// Cutting the coded text into lines.
#include <algorithm>
#include <cstring>

#include "app/contract_encoder.h"

namespace ce {

Status ContractEncoder::splitLines(const CodeString& codes, std::vector<CodeString>& lines) {
    lines.reserve(lines.size() + std::count(codes.begin(), codes.end(), lineFeedCode) + 1);
    const Code* const end = codes.data() + codes.size();
    const Code* start = codes.data();
    while (true) {
        const auto* lineFeed = static_cast<const Code*>(
            start == end ? nullptr : std::memchr(start, lineFeedCode, end - start));
        const Code* const lineEnd = lineFeed ? lineFeed : end;
        CodeString line;
        // One code of room for the separator that building a contract appends.
        line.reserve(lineEnd - start + 1);
        std::remove_copy(start, lineEnd, std::back_inserter(line), carriageReturnCode);
        lines.push_back(std::move(line));
        if (!lineFeed) {
            return 0;
        }
        start = lineFeed + 1;
    }
}

}  // namespace ce
