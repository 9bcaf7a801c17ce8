// Line break masks from byte compares: one 64-byte compare per mask with AVX-512BW, two
// 32-byte ones with AVX2.
#include <immintrin.h>

#include "decoding/char_table.h"
#include "decoding/line_breaks.h"

namespace ce {

namespace {

// The attribute allows AVX-512 instructions in this function alone, so it must be called only
// after the processor check in vectorBreakFinders.
__attribute__((target("avx512f,avx512bw"))) void masksAvx512(const Code* blocks, std::size_t count,
                                                             BreakMasks* masks) {
    const __m512i lineFeed = _mm512_set1_epi8(static_cast<char>(lineFeedCode));
    const __m512i carriageReturn = _mm512_set1_epi8(static_cast<char>(carriageReturnCode));
    for (std::size_t i = 0; i < count; ++i) {
        const __m512i codes = _mm512_loadu_si512(blocks + 64 * i);
        // Each compare gives a 64-bit mask with bit i for byte i, already the layout of
        // BreakMasks.
        masks[i] = {_mm512_cmpeq_epi8_mask(codes, lineFeed),
                    _mm512_cmpeq_epi8_mask(codes, carriageReturn)};
    }
}

__attribute__((target("avx2"))) std::uint64_t maskAvx2(__m256i low, __m256i high, Code code) {
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(code));
    // The cast to 32 unsigned bits comes before widening: a match at code 31 gives 0x80000000,
    // which as a negative int would spread ones over bits 32 to 63.
    const auto lowBits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto highBits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    // A match at code 40 is bit 8 of highBits and lands at bit 40.
    return std::uint64_t{highBits} << 32 | lowBits;
}

__attribute__((target("avx2"))) void masksAvx2(const Code* blocks, std::size_t count,
                                               BreakMasks* masks) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto* block = reinterpret_cast<const __m256i*>(blocks + 64 * i);
        const __m256i low = _mm256_loadu_si256(block);
        // block counts in steps of 32 bytes, so this loads codes 32 to 63.
        const __m256i high = _mm256_loadu_si256(block + 1);
        masks[i] = {maskAvx2(low, high, lineFeedCode), maskAvx2(low, high, carriageReturnCode)};
    }
}

}  // namespace

std::vector<VectorBreakFinder> vectorBreakFinders() {
    std::vector<VectorBreakFinder> finders;
    if (__builtin_cpu_supports("avx512bw")) {
        finders.push_back({"AVX-512BW", masksAvx512});
    }
    if (__builtin_cpu_supports("avx2")) {
        finders.push_back({"AVX2", masksAvx2});
    }
    // Needs no processor check, as x86 is little-endian; it also keeps the list from being empty.
    finders.push_back({"64-bit words", breakMasksInWords});
    return finders;
}

}  // namespace ce
