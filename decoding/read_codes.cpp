// Reading a UCS-2 big-endian file: the mark FE FF, then 16-bit units, high byte first.
#include <array>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/contract_encoder.h"
#include "common/line_end.h"

namespace ce {

void ContractEncoder::reportUnmapped(char16_t c) {
    std::cout << "Unexpected wchar: " << static_cast<unsigned>(c);
    lineEnd();
}

namespace {

Status reportReadError(const std::string& inputPath) {
    std::cout << " Error while reading " << inputPath;
    lineEnd();
    return 1;
}

// Large blocks keep the stream out of the per-character path.
constexpr std::streamsize blockSize = 1 << 16;

}  // namespace

Status ContractEncoder::readCodes(const std::string& inputPath, CodeString& codes) {
    std::error_code error;
    // A directory opens as a stream on some systems; it is still no file to read.
    if (!std::filesystem::is_directory(inputPath, error)) {
        input.open(inputPath, std::ios::binary);
    }
    if (!input.is_open()) {
        std::cout << " Could not open file " << inputPath;
        lineEnd();
        return 1;
    }

    std::array<char, blockSize> block;
    input.read(block.data(), 2);
    if (input.bad()) {
        return reportReadError(inputPath);
    }
    if (input.gcount() < 2 || static_cast<unsigned char>(block[0]) != 0xFE ||
        static_cast<unsigned char>(block[1]) != 0xFF) {
        std::cout << " " << inputPath << " is not it UC2-BE-BOM format";
        lineEnd();
        return 1;
    }

    const auto fileSize = std::filesystem::file_size(inputPath, error);
    if (!error && fileSize > 2) {
        codes.reserve(codes.size() + (fileSize - 2) / 2);
    }

    // A character may straddle two blocks: its high byte waits in pendingHigh.
    int pendingHigh = -1;
    while (input) {
        input.read(block.data(), blockSize);
        const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
        const auto* const end = bytes + input.gcount();
        if (pendingHigh >= 0 && bytes < end) {
            codes.push_back(encodeChar(static_cast<char16_t>(pendingHigh << 8 | *bytes++)));
            pendingHigh = -1;
        }
        const std::size_t first = codes.size();
        codes.resize(first + (end - bytes) / 2);
        for (Code* code = codes.data() + first; end - bytes >= 2; bytes += 2) {
            *code++ = encodeChar(static_cast<char16_t>(bytes[0] << 8 | bytes[1]));
        }
        if (bytes < end) {
            pendingHigh = *bytes;
        }
    }
    // An odd byte at the end, or a failure of the device, must not pass as a shorter text.
    if (input.bad() || pendingHigh >= 0) {
        return reportReadError(inputPath);
    }
    input.close();
    return 0;
}

}  // namespace ce
