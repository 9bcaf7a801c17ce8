// Cutting the coded text into lines.
#include <algorithm>
#include <cstring>

#include "app/contract_encoder.h"

namespace ce {

namespace {

// The first occurrence of code in [from, to), or nullptr.
const Code* find(const Code* from, const Code* to, Code code) {
    return from == to ? nullptr : static_cast<const Code*>(std::memchr(from, code, to - from));
}

}  // namespace

Status ContractEncoder::splitLines(const CodeString& codes, LineSequence& lines) {
    lines.reserve(lines.size() + std::count(codes.begin(), codes.end(), lineFeedCode) + 1);
    const Code* const end = codes.data() + codes.size();
    const Code* start = codes.data();
    while (true) {
        const Code* const lineFeed = find(start, end, lineFeedCode);
        const Code* const lineEnd = lineFeed ? lineFeed : end;
        CodeString& line = lines.emplace_back();
        // One code of room for the separator that building a contract appends.
        line.reserve(lineEnd - start + 1);
        for (const Code* cr; (cr = find(start, lineEnd, carriageReturnCode)); start = cr + 1) {
            line.insert(line.end(), start, cr);
        }
        line.insert(line.end(), start, lineEnd);
        if (!lineFeed) {
            return 0;
        }
        start = lineFeed + 1;
    }
}

}  // namespace ce
