// Decoding in vector instructions, for x86-64 processors that have them: 64 units at a time
// with AVX-512 (VBMI), 32 with AVX2. Every table character lies in one of two windows,
// U+0000 to U+003F and U+05D0 to U+05EF; a unit in a window gets its code from a small
// lookup, any other unit is unmapped.
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <vector>

#include "decoding/char_table.h"
#include "decoding/decode_units.h"

namespace ce {

namespace {

constexpr char16_t hebrewWindow = 0x05D0;

template <std::size_t size>
consteval std::array<Code, size> windowCodes(char16_t first) {
    std::array<Code, size> codes{};
    for (std::size_t i = 0; i < size; ++i) {
        codes[i] = codeOf(static_cast<char16_t>(first + i));
    }
    return codes;
}

constexpr std::array<Code, 64> asciiCodes = windowCodes<64>(0);
constexpr std::array<Code, 32> hebrewCodes = windowCodes<32>(hebrewWindow);

consteval bool windowsHoldTheTable() {
    for (const CharCode& row : charTable) {
        if (row.ch >= asciiCodes.size() &&
            (row.ch < hebrewWindow || row.ch >= hebrewWindow + hebrewCodes.size())) {
            return false;
        }
    }
    return true;
}
static_assert(windowsHoldTheTable(), "a table character outside both windows");

// Sixteen codes of a window from offset, repeated in both 128-bit halves for vpshufb.
__attribute__((target("avx2"))) __m256i sixteen(const Code* window) {
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    return _mm256_broadcastsi128_si256(half);
}

// The high bytes (or the low bytes) of 32 big-endian units, in order.
__attribute__((target("avx2"))) __m256i bytesOf(__m256i first, __m256i second, bool high) {
    const __m256i mask = _mm256_set1_epi16(0x00FF);
    // A unit loaded little-endian holds its high byte in the low half.
    const __m256i a = high ? _mm256_and_si256(first, mask) : _mm256_srli_epi16(first, 8);
    const __m256i b = high ? _mm256_and_si256(second, mask) : _mm256_srli_epi16(second, 8);
    // Packing works per 128-bit half; the permutation puts the quarters back in order.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
}

__attribute__((target("avx2"))) bool decodeAvx2(const unsigned char* bytes, std::size_t count,
                                                Code* codes, ShapeCounter& shape) {
    const __m256i ascii0 = sixteen(asciiCodes.data());
    const __m256i ascii1 = sixteen(asciiCodes.data() + 16);
    const __m256i ascii2 = sixteen(asciiCodes.data() + 32);
    const __m256i ascii3 = sixteen(asciiCodes.data() + 48);
    const __m256i hebrew0 = sixteen(hebrewCodes.data());
    const __m256i hebrew1 = sixteen(hebrewCodes.data() + 16);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i unmapped = _mm256_set1_epi8(static_cast<char>(unmappedCode));
    __m256i seen = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const auto* in = reinterpret_cast<const __m256i*>(bytes + 2 * i);
        const __m256i first = _mm256_loadu_si256(in);
        const __m256i second = _mm256_loadu_si256(in + 1);
        const __m256i high = bytesOf(first, second, true);
        const __m256i low = bytesOf(first, second, false);
        const __m256i nibble = _mm256_and_si256(low, lowNibble);
        const __m256i column = _mm256_and_si256(_mm256_srli_epi16(low, 4), lowNibble);

        // U+0000 to U+003F: column 0 to 3 picks one of four lookups.
        __m256i ascii = _mm256_shuffle_epi8(ascii0, nibble);
        ascii = _mm256_blendv_epi8(ascii, _mm256_shuffle_epi8(ascii1, nibble),
                                   _mm256_cmpeq_epi8(column, _mm256_set1_epi8(1)));
        ascii = _mm256_blendv_epi8(ascii, _mm256_shuffle_epi8(ascii2, nibble),
                                   _mm256_cmpeq_epi8(column, _mm256_set1_epi8(2)));
        ascii = _mm256_blendv_epi8(ascii, _mm256_shuffle_epi8(ascii3, nibble),
                                   _mm256_cmpeq_epi8(column, _mm256_set1_epi8(3)));
        const __m256i inAscii =
            _mm256_and_si256(_mm256_cmpeq_epi8(high, _mm256_setzero_si256()),
                             _mm256_cmpeq_epi8(_mm256_min_epu8(low, _mm256_set1_epi8(0x3F)), low));

        // U+05D0 to U+05EF: column D or E picks one of two lookups.
        const __m256i hebrew = _mm256_blendv_epi8(
            _mm256_shuffle_epi8(hebrew0, nibble), _mm256_shuffle_epi8(hebrew1, nibble),
            _mm256_cmpeq_epi8(column, _mm256_set1_epi8(0x0E)));
        const __m256i inHebrew =
            _mm256_and_si256(_mm256_cmpeq_epi8(high, _mm256_set1_epi8(hebrewWindow >> 8)),
                             _mm256_or_si256(_mm256_cmpeq_epi8(column, _mm256_set1_epi8(0x0D)),
                                             _mm256_cmpeq_epi8(column, _mm256_set1_epi8(0x0E))));

        __m256i code = _mm256_blendv_epi8(unmapped, ascii, inAscii);
        code = _mm256_blendv_epi8(code, hebrew, inHebrew);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(codes + i), code);
        seen = _mm256_or_si256(seen, _mm256_cmpeq_epi8(code, unmapped));
    }
    // Counted while the codes are still in the cache.
    shape.add(codes, i);
    const bool tailSeen = decodeUnitsScalar(bytes + 2 * i, count - i, codes + i, shape);
    return tailSeen || !_mm256_testz_si256(seen, seen);
}

// Both windows in one 128-entry lookup indexed by the low seven bits of a unit: U+0000 to
// U+003F fall on 0x00 to 0x3F, U+05D0 to U+05EF on 0x50 to 0x6F.
consteval std::array<Code, 128> bothWindows() {
    std::array<Code, 128> codes{};
    codes.fill(unmappedCode);
    for (std::size_t i = 0; i < asciiCodes.size(); ++i) {
        codes[i] = asciiCodes[i];
    }
    for (std::size_t i = 0; i < hebrewCodes.size(); ++i) {
        codes[(hebrewWindow + i) & 0x7F] = hebrewCodes[i];
    }
    return codes;
}

alignas(64) constexpr std::array<Code, 128> windowCodesByLowBits = bothWindows();

// The indexes of every other byte of 128, from first on, for a two-register permutation.
consteval std::array<Code, 64> everyOtherByte(Code first) {
    std::array<Code, 64> indexes{};
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        indexes[i] = static_cast<Code>(first + 2 * i);
    }
    return indexes;
}

alignas(64) constexpr std::array<Code, 64> highByteIndexes = everyOtherByte(0);
alignas(64) constexpr std::array<Code, 64> lowByteIndexes = everyOtherByte(1);

// Counts the line breaks of each 64 codes as it makes them.
__attribute__((target("avx512f,avx512bw,avx512vbmi,popcnt"))) bool decodeAvx512(
    const unsigned char* bytes, std::size_t count, Code* codes, ShapeCounter& shape) {
    const __m512i lookup0 = _mm512_load_si512(windowCodesByLowBits.data());
    const __m512i lookup1 = _mm512_load_si512(windowCodesByLowBits.data() + 64);
    const __m512i highIndexes = _mm512_load_si512(highByteIndexes.data());
    const __m512i lowIndexes = _mm512_load_si512(lowByteIndexes.data());
    const __m512i unmapped = _mm512_set1_epi8(static_cast<char>(unmappedCode));
    const __m512i lineFeed = _mm512_set1_epi8(static_cast<char>(lineFeedCode));
    const __m512i carriageReturn = _mm512_set1_epi8(static_cast<char>(carriageReturnCode));
    __mmask64 outside = 0;
    // A copy of its own, which the stores of codes cannot touch, stays in registers.
    ShapeCounter counted = shape;
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i first = _mm512_loadu_si512(bytes + 2 * i);
        const __m512i second = _mm512_loadu_si512(bytes + 2 * i + 64);
        const __m512i high = _mm512_permutex2var_epi8(first, highIndexes, second);
        const __m512i low = _mm512_permutex2var_epi8(first, lowIndexes, second);
        const __m512i looked = _mm512_permutex2var_epi8(lookup0, low, lookup1);
        const __mmask64 inAscii =
            _mm512_cmpeq_epi8_mask(high, _mm512_setzero_si512()) &
            _mm512_cmplt_epu8_mask(low, _mm512_set1_epi8(static_cast<char>(asciiCodes.size())));
        const __mmask64 inHebrew =
            _mm512_cmpeq_epi8_mask(high, _mm512_set1_epi8(hebrewWindow >> 8)) &
            _mm512_cmplt_epu8_mask(
                _mm512_sub_epi8(low, _mm512_set1_epi8(static_cast<char>(hebrewWindow & 0xFF))),
                _mm512_set1_epi8(static_cast<char>(hebrewCodes.size())));
        const __mmask64 inside = inAscii | inHebrew;
        const __m512i code = _mm512_mask_blend_epi8(inside, unmapped, looked);
        _mm512_storeu_si512(codes + i, code);
        outside |= ~inside;
        counted.addBlock(
            {_mm512_cmpeq_epi8_mask(code, lineFeed), _mm512_cmpeq_epi8_mask(code, carriageReturn)});
    }
    shape = counted;
    const bool tailSeen = decodeUnitsScalar(bytes + 2 * i, count - i, codes + i, shape);
    return tailSeen || outside != 0;
}

}  // namespace

std::vector<VectorDecoder> vectorDecoders() {
    std::vector<VectorDecoder> decoders;
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")) {
        decoders.push_back({"AVX-512", decodeAvx512});
    }
    if (__builtin_cpu_supports("avx2")) {
        decoders.push_back({"AVX2", decodeAvx2});
    }
    return decoders;
}

}  // namespace ce
