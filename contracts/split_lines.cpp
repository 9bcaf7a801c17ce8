// Cutting the coded text into lines, in place.
#include "contracts/split_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "app/contract_encoder.h"
#include "decoding/char_table.h"
#include "system/memory.h"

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

}  // namespace

Status splitLinesWith(BreakFinder find, CodeString& codes, LineSequence& lines) {
    const std::size_t textLength = codes.size();
    const TextShape shape = codes.shape ? *codes.shape : [&] {
        ShapeCounter counter(find);
        counter.add(codes.data(), textLength);
        return counter.shape();
    }();
    // Every line has a byte after its codes for the separator that building a contract puts
    // there: its line feed, or for the last line this spare code. The codes are no longer
    // the ones their shape describes.
    codes.push_back(lineFeedCode);
    codes.shape.reset();
    Code* const text = codes.data();
    lines.reserve(lines.size() + shape.lineFeeds + 1);
    prepareBuffer(lines.data(), lines.capacity() * sizeof(Line));
    std::size_t start = 0;
    const auto addLine = [&](std::size_t length) {
        lines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)});
    };
    // 64 codes at a time, the line feeds found as bits: far cheaper than a search call per
    // line, for lines of a few dozen codes. Without stray carriage returns, a line leaves
    // out at most the one just before its line feed, found from the masks alone.
    std::uint64_t carriageReturnBefore = 0;  // the code before the block is one
    BreakMasks masks[blocksAtATime];
    for (std::size_t at = 0; at < textLength;) {
        std::size_t blocks = std::min(blocksAtATime, (textLength - at) / 64);
        if (blocks > 0) {
            find(text + at, blocks, masks);
        } else {
            masks[0] = breakMasksOfTail(text + at, textLength - at);
            blocks = 1;
        }
        for (std::size_t block = 0; block < blocks; ++block, at += 64) {
            const BreakMasks& m = masks[block];
            const std::uint64_t crlf =
                (m.carriageReturns << 1 | carriageReturnBefore) & m.lineFeeds;
            carriageReturnBefore = m.carriageReturns >> 63;
            for (std::uint64_t feeds = m.lineFeeds; feeds; feeds &= feeds - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(feeds));
                const std::size_t end = at + bit;
                addLine(shape.strayCarriageReturn ? dropCarriageReturns(text + start, end - start)
                                                  : end - start - (crlf >> bit & 1));
                start = end + 1;
            }
        }
    }
    const std::size_t last = textLength - start;
    addLine(shape.strayCarriageReturn
                ? dropCarriageReturns(text + start, last)
                : last - (last > 0 && text[textLength - 1] == carriageReturnCode));
    return 0;
}

Status ContractEncoder::splitLines(CodeString& codes, LineSequence& lines) {
    return splitLinesWith(breakFinder(), codes, lines);
}

}  // namespace ce
