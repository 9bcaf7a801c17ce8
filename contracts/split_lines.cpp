// Cutting the coded text into lines, in place.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/contract_encoder.h"
#include "decoding/char_table.h"

namespace ce {

namespace {

// Drops the carriage returns from the length codes at line, moving the rest to the left;
// returns the new length.
std::size_t dropCarriageReturns(Code* line, std::size_t length) {
    Code* write = static_cast<Code*>(std::memchr(line, carriageReturnCode, length));
    if (!write) {
        return length;
    }
    for (const Code* read = write; read != line + length; ++read) {
        if (*read != carriageReturnCode) {
            *write++ = *read;
        }
    }
    return static_cast<std::size_t>(write - line);
}

// The line feeds in codes, counted in byte-wide blocks that the compiler turns into vector
// adds.
std::size_t countLineFeeds(const CodeString& codes) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < codes.size();) {
        const std::size_t end = std::min(codes.size(), at + 255);
        std::uint8_t block = 0;
        for (; at < end; ++at) {
            block += codes[at] == lineFeedCode;
        }
        total += block;
    }
    return total;
}

}  // namespace

Status ContractEncoder::splitLines(CodeString& codes, LineSequence& lines) {
    const std::size_t textLength = codes.size();
    lines.reserve(lines.size() + countLineFeeds(codes) + 1);
    // Every line has a byte after its codes for the separator that building a contract puts
    // there: its line feed, or for the last line this spare code.
    codes.push_back(lineFeedCode);
    Code* const text = codes.data();
    std::size_t start = 0;
    while (true) {
        const auto* lineFeed =
            static_cast<const Code*>(std::memchr(text + start, lineFeedCode, textLength - start));
        const std::size_t end = lineFeed ? static_cast<std::size_t>(lineFeed - text) : textLength;
        lines.push_back(
            {static_cast<std::uint32_t>(start),
             static_cast<std::uint32_t>(dropCarriageReturns(text + start, end - start))});
        if (!lineFeed) {
            return 0;
        }
        start = end + 1;
    }
}

}  // namespace ce
