// Times the stages of one encoding run, for the breakdown that bench/run prints; the shipped
// encoder has no timers.
//
//   stage-times LIST          one run on LIST, writing contracts.bin beside it
//   stage-times --stream LIST OUT
//                             the floor of a run: LIST decoded chunk by chunk and the codes
//                             written to OUT and synced, with no lines or contracts
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/contract_encoder.h"
#include "decoding/decode_units.h"
#include "output/output_path.h"
#include "system/replacement_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int stages(const std::string& list) {
    std::ostringstream quiet;
    ce::ContractEncoder encoder(quiet);
    const auto begin = Clock::now();
    auto start = begin;
    const auto lap = [&](const char* name) {
        std::printf("  %-32s %7.1f ms\n", name, msSince(start));
        start = Clock::now();
    };
    ce::CodeString codes;
    if (encoder.readCodes(list, codes) != 0) {
        std::cerr << quiet.str();
        return 1;
    }
    lap("read and decode (and count)");
    ce::LineSequence lines;
    ce::ContractEncoder::splitLines(codes, lines);
    lap("split");
    ce::ContractSequence contracts;
    if (encoder.groupContracts(codes, lines, contracts) != 0) {
        std::cerr << quiet.str();
        return 1;
    }
    lap("group (and sum)");
    if (encoder.writeContracts(codes, contracts, ce::outputPathFor(list)) != 0) {
        std::cerr << quiet.str();
        return 1;
    }
    lap("write, fsync, rename, fsync dir");
    std::printf("  %-32s %7.1f ms\n", "total", msSince(begin));
    return 0;
}

int stream(const std::string& list, const std::string& out) {
    constexpr std::size_t chunkSize = std::size_t{1} << 20;
    const auto begin = Clock::now();
    std::ifstream in(list, std::ios::binary);
    ce::ReplacementFile file;
    if (!in || !file.open(out)) {
        std::cerr << "cannot open " << list << " or " << out << "\n";
        return 1;
    }
    const auto bytes = std::make_unique<char[]>(chunkSize);
    const auto codes = std::make_unique<ce::Code[]>(chunkSize / 2);
    ce::ShapeCounter shape;
    in.read(bytes.get(), 2);
    while (in) {
        in.read(bytes.get(), chunkSize);
        const auto count = static_cast<std::size_t>(in.gcount()) / 2;
        ce::decodeUnits(reinterpret_cast<const unsigned char*>(bytes.get()), count, codes.get(),
                        shape);
        file.write(codes.get(), count);
    }
    if (!file.commit()) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    std::printf("%.1f\n", msSince(begin));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2) {
        return stages(argv[1]);
    }
    if (argc == 4 && std::string(argv[1]) == "--stream") {
        return stream(argv[2], argv[3]);
    }
    std::cerr << "usage: stage-times LIST | stage-times --stream LIST OUT\n";
    return 2;
}
