// Microbenchmarks of the hot stages on a generated list of 6,000 contracts with 50 data
// lines each (about 11 MB): decoding in characters per second, splitting and grouping in
// lines per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory_resource>
#include <sstream>
#include <string>

#include "app/contract_encoder.h"
#include "bench/list_generator.h"

namespace {

struct Fixture {
    Fixture() {
        path = (std::filesystem::temp_directory_path() / "ce-bench-list.txt").string();
        const std::string list = ce::bench::generateList(6000, 50);
        std::ofstream(path, std::ios::binary)
            .write(list.data(), static_cast<std::streamsize>(list.size()));
        characters = static_cast<std::int64_t>(list.size() - 2) / 2;
        ce::ContractEncoder encoder;
        encoder.readCodes(path, codes);
        ce::ContractEncoder::splitLines(codes, lines);
    }
    ~Fixture() { std::filesystem::remove(path); }

    std::string path;
    std::int64_t characters;
    ce::CodeString codes;
    ce::LineSequence lines;
};

const Fixture& fixture() {
    static const Fixture instance;
    return instance;
}

void readCodes(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        ce::ContractEncoder encoder;
        ce::CodeString codes;
        benchmark::DoNotOptimize(encoder.readCodes(f.path, codes));
    }
    state.SetItemsProcessed(state.iterations() * f.characters);
    state.SetLabel("items are characters");
}

void splitLines(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        std::pmr::monotonic_buffer_resource arena;
        ce::LineSequence lines(&arena);
        ce::ContractEncoder::splitLines(f.codes, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.lines.size()));
    state.SetLabel("items are lines");
}

void groupContracts(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::pmr::monotonic_buffer_resource arena;
            ce::LineSequence lines(f.lines, &arena);
            state.ResumeTiming();
            ce::ContractEncoder encoder;
            std::vector<ce::Contract> contracts;
            benchmark::DoNotOptimize(encoder.groupContracts(std::move(lines), contracts));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.lines.size()));
    state.SetLabel("items are lines");
}

BENCHMARK(readCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(splitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(groupContracts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
