// Reading a UCS-2 big-endian file: the mark FE FF, then 16-bit units, high byte first.
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "app/contract_encoder.h"
#include "common/exit_status.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "decoding/char_table.h"
#include "decoding/decode_units.h"
#include "decoding/encode_char.h"
#include "decoding/line_breaks.h"
#include "system/console_text.h"
#include "system/memory.h"
#include "system/native_path.h"

namespace ce {

namespace {

// Big enough that a read call costs little, small enough to stay in the cache while its
// characters are decoded.
constexpr std::size_t chunkSize = std::size_t{256} << 10;

// An odd length is a wrong input; a read that failed, a file that cannot be read.
Status reportReadError(const std::string& inputPath, bool failed, std::ostream& out) {
    out << shown(message::readError(inputPath));
    lineEnd(out);
    return failed ? exitTrouble : exitFailure;
}

Status reportTooLong(std::uint64_t characters, std::ostream& out) {
    out << message::listTooLong(characters, maxTextLength);
    lineEnd(out);
    return exitFailure;
}

// Reads from input, just past the mark, to the end; reports on messages. The shape of the
// codes is counted as they are decoded.
Status decodeRest(std::istream& input, const std::string& inputPath, CodeString& codes,
                  std::ostream& messages) {
    const auto chunk = std::make_unique_for_overwrite<unsigned char[]>(chunkSize);
    ShapeCounter counter;
    counter.add(codes.data(), codes.size());
    // The chunk size is even and a read comes back short only at the end of the file, so
    // only the last read can leave an odd byte.
    bool oddByte = false;
    while (input) {
        input.read(reinterpret_cast<char*>(chunk.get()), chunkSize);
        const auto got = static_cast<std::size_t>(input.gcount());
        const std::size_t count = got / 2;
        oddByte = got % 2 != 0;
        const std::size_t first = codes.size();
        if (first + count > maxTextLength) {
            return reportTooLong(first + count, messages);
        }
        codes.resize(first + count);
        if (decodeUnits(chunk.get(), count, codes.data() + first, counter)) {
            // Reported after the chunk's decoding, still one message per character in order.
            for (std::size_t i = 0; i < count; ++i) {
                if (codes[first + i] == unmappedCode) {
                    reportUnmapped(static_cast<char16_t>(chunk[2 * i] << 8 | chunk[2 * i + 1]),
                                   messages);
                }
            }
        }
    }
    // An odd byte at the end, or a failure of the device, must not pass as a shorter text.
    if (input.bad() || oddByte) {
        return reportReadError(inputPath, input.bad(), messages);
    }
    codes.shape = counter.shape();
    return exitSuccess;
}

// Checks the mark of the open input, then decodes the rest.
Status decodeOpened(std::istream& input, const std::string& inputPath, CodeString& codes,
                    std::ostream& messages) {
    unsigned char mark[2];
    input.read(reinterpret_cast<char*>(mark), 2);
    if (input.bad()) {
        return reportReadError(inputPath, true, messages);
    }
    if (input.gcount() < 2 || mark[0] != 0xFE || mark[1] != 0xFF) {
        messages << shown(message::notUcs2(inputPath));
        lineEnd(messages);
        return exitFailure;
    }
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(nativePath(inputPath), error);
    if (!error && fileSize > 2) {
        const std::uint64_t characters = codes.size() + (fileSize - 2) / 2;
        if (characters > maxTextLength) {
            return reportTooLong(characters, messages);
        }
        // One code more: splitting adds room for the last line's separator.
        codes.reserve(characters + 1);
        prepareBuffer(codes.data(), codes.capacity());
    }
    return decodeRest(input, inputPath, codes, messages);
}

}  // namespace

Status ContractEncoder::readCodes(const std::string& inputPath, CodeString& codes) {
    codes.shape.reset();
    std::error_code error;
    // A directory opens as a stream on some systems; it is still no file to read.
    if (!std::filesystem::is_directory(nativePath(inputPath), error)) {
        input.open(nativePath(inputPath), std::ios::binary);
    }
    if (!input.is_open()) {
        messages << shown(message::couldNotOpen(inputPath));
        lineEnd(messages);
        return exitTrouble;
    }
    const Status status = decodeOpened(input, inputPath, codes, messages);
    // Closed on every path, so that the encoder can read again.
    input.close();
    return status;
}

}  // namespace ce
