// Microbenchmarks of the stages on a generated list of 6,000 contracts with 50 data lines
// each (about 11 MB): decoding in characters per second, splitting and grouping in lines
// per second, writing in bytes per second. Then the cost of the disk interface: one call
// through it beside the same system call made straight, and the writing of the same
// contracts with a counting layer more, which says how many calls a run makes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/contract_encoder.h"
#include "support/fake_disks.h"
#include "support/list_generator.h"
#include "system/disk.h"

namespace {

struct Fixture {
    Fixture() {
        const std::filesystem::path directory = std::filesystem::temp_directory_path();
        path = (directory / "ce-bench-list.txt").string();
        outputPath = (directory / "ce-bench-contracts.bin").string();
        const std::string list = ce::bench::generateList(6000, 50);
        std::ofstream(path, std::ios::binary)
            .write(list.data(), static_cast<std::streamsize>(list.size()));
        characters = static_cast<std::int64_t>(list.size() - 2) / 2;
        ce::ContractEncoder encoder(quiet);
        encoder.readCodes(path, codes);
        splitCodes = codes;
        ce::ContractEncoder::splitLines(splitCodes, lines);
        groupedCodes = splitCodes;
        groupedLines = lines;
        encoder.groupContracts(groupedCodes, groupedLines, contracts);
    }
    ~Fixture() {
        std::filesystem::remove(path);
        std::filesystem::remove(outputPath);
    }

    std::ostringstream quiet;
    std::string path;
    std::string outputPath;
    std::int64_t characters;
    ce::CodeString codes;
    ce::CodeString splitCodes;
    ce::LineSequence lines;
    ce::CodeString groupedCodes;
    ce::LineSequence groupedLines;
    ce::ContractSequence contracts;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void readCodes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        ce::ContractEncoder encoder(f.quiet);
        ce::CodeString codes;
        benchmark::DoNotOptimize(encoder.readCodes(f.path, codes));
    }
    state.SetItemsProcessed(state.iterations() * f.characters);
    state.SetLabel("items are characters");
}

void splitLines(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // With the spare code that reading reserves, as in a run.
        ce::CodeString codes;
        codes.reserve(f.codes.size() + 1);
        codes.assign(f.codes.begin(), f.codes.end());
        ce::LineSequence lines;
        state.ResumeTiming();
        ce::ContractEncoder::splitLines(codes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.lines.size()));
    state.SetLabel("items are lines");
}

void groupContracts(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        ce::CodeString codes = f.splitCodes;
        ce::LineSequence lines = f.lines;
        ce::ContractSequence contracts;
        state.ResumeTiming();
        ce::ContractEncoder encoder(f.quiet);
        benchmark::DoNotOptimize(encoder.groupContracts(codes, lines, contracts));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.lines.size()));
    state.SetLabel("items are lines");
}

void writeContracts(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        ce::ContractEncoder encoder(f.quiet);
        benchmark::DoNotOptimize(encoder.writeContracts(f.groupedCodes, f.contracts, f.outputPath));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(f.outputPath)));
}

void writeContractsThroughACountingDisk(benchmark::State& state) {
    Fixture& f = fixture();
    std::size_t calls = 0;
    for (auto _ : state) {
        ce::test::FaultyDisk counting;
        const ce::disk::DiskSwap swap(counting);
        ce::ContractEncoder encoder(f.quiet);
        benchmark::DoNotOptimize(encoder.writeContracts(f.groupedCodes, f.contracts, f.outputPath));
        calls = counting.calls().size();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(f.outputPath)));
    state.counters["disk calls"] = static_cast<double>(calls);
}

// The cheapest call there is, a byte written to /dev/null, so that the interface's own cost
// shows beside the system's.
template <typename Write>
void writeAByte(benchmark::State& state, const Write& write) {
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const ce::Code byte = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(write(fd, &byte));
    }
    ::close(fd);
}

void writeAByteThroughTheDisk(benchmark::State& state) {
    writeAByte(state,
               [](int fd, const ce::Code* byte) { return ce::disk::inUse().write(fd, byte, 1); });
}

void writeAByteStraight(benchmark::State& state) {
    writeAByte(state, [](int fd, const ce::Code* byte) { return ::write(fd, byte, 1); });
}

BENCHMARK(readCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(splitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(groupContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(writeContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(writeContractsThroughACountingDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(writeAByteThroughTheDisk);
BENCHMARK(writeAByteStraight);

}  // namespace

BENCHMARK_MAIN();
