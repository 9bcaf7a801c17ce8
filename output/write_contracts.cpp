// Writing contracts.bin in the layout of format/contracts_format.h.
#include <cstring>
#include <memory>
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

// The writer hands the file at least this many bytes at a time, so that the file writes
// them straight through instead of copying them into its own buffer.
constexpr std::size_t handOver = std::size_t{1} << 20;
constexpr std::size_t blockSize = 32;

// Gathers the file's bytes and hands them on a mebibyte or more at a time. A line, some
// sixteen codes on average, is copied in blocks of 32 bytes where the text has that many
// after it: cheaper than a copy of exactly its length, whose size is known only at run time.
class Gatherer {
  public:
    Gatherer(ReplacementFile& file, const CodeString& codes)
        : file_(file),
          text_(codes.data()),
          textSize_(codes.size()),
          buffer_(std::make_unique_for_overwrite<Code[]>(2 * handOver + blockSize)) {}

    bool put(const Code* bytes, std::size_t size, bool inBlocks = false) {
        if (size >= handOver) {
            return flush() && file_.write(bytes, size);
        }
        Code* const to = buffer_.get() + used_;
        if (inBlocks) {
            for (std::size_t at = 0; at < size; at += blockSize) {
                std::memcpy(to + at, bytes + at, blockSize);
            }
        } else {
            std::memcpy(to, bytes, size);
        }
        used_ += size;
        return used_ < handOver || flush();
    }

    bool put(Line line) {
        // Whole blocks from the line's start must lie inside the text.
        const bool inBlocks = std::uint64_t{line.offset} + line.length + blockSize <= textSize_;
        return put(text_ + line.offset, line.length, inBlocks);
    }

    bool flush() {
        const bool written = file_.write(buffer_.get(), used_);
        used_ = 0;
        return written;
    }

  private:
    ReplacementFile& file_;
    const Code* text_;
    std::size_t textSize_;
    // Below handOver bytes, room for one more line shorter than that, and for the last
    // block of a line past it.
    std::unique_ptr<Code[]> buffer_;
    std::size_t used_ = 0;
};

// Writes the header and every contract into the open file; false at the first failed write.
bool writeBody(ReplacementFile& file, const CodeString& codes, const ContractSequence& contracts,
               std::uint32_t size, Code terminator) {
    const auto header = encodeHeader({size, static_cast<std::uint16_t>(contracts.size())});
    Gatherer out(file, codes);
    if (!out.put(header.data(), header.size())) {
        return false;
    }
    for (const Contract& contract : contracts) {
        if (!out.put(contract.name)) {
            return false;
        }
        for (const Line& line : contract.dataLines) {
            if (!out.put(line)) {
                return false;
            }
        }
        if (!out.put(&terminator, 1)) {
            return false;
        }
    }
    return out.flush();
}

}  // namespace

Status ContractEncoder::writeContracts(const CodeString& codes, const ContractSequence& contracts,
                                       const std::string& outputPath) {
    // Summed by grouping, over every contract of the text, also those not built.
    const std::uint64_t size = headerSize + contracts.bytes;
    if (const Status status = checkHeaderLimits(contracts.count, size, messages)) {
        return status;
    }

    const bool written =
        output.open(outputPath, size) &&
        writeBody(output, codes, contracts, static_cast<std::uint32_t>(size), contractTerminator);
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
