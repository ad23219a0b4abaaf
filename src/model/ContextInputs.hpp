// The six mixer inputs of one context of a context map, from its run input,
// its bit-history state s and the StateMap's probability q of s (12 bits):
// the run input, the logit of q / 4, the centred probability 2 * (q >> 4) -
// 255, and three forms that speak only when one of the two bit counts of s
// is zero (a deterministic history).
//
// contextInputsScalar is the definition. On x86-64 contextInputs computes
// the same six values in one SSE2 vector: each state falls in one of four
// kinds (which of its counts are zero), and every input is a fixed integer
// combination a * logit + b * (q >> 4) + c for the kind, so one multiply-add
// of the pair (logit, q >> 4) against the kind's coefficients gives all five.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/Logistic.hpp"
#include "model/StateTable.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvo {

inline void contextInputsScalar(std::int16_t* in, int runInput, int s, int q) {
    const int st = logit(q) >> 2;
    const int q8 = q >> 4;
    const int z0 = zeroCount(s) == 0;
    const int z1 = oneCount(s) == 0;
    const int mask0 = -z0;
    const int mask1 = -z1;
    in[0] = static_cast<std::int16_t>(runInput);
    in[1] = static_cast<std::int16_t>(st);
    in[2] = static_cast<std::int16_t>(2 * q8 - 255);
    in[3] = static_cast<std::int16_t>((z0 - z1) * st);
    in[4] = static_cast<std::int16_t>((q8 & mask0) - ((255 - q8) & mask1));
    in[5] = static_cast<std::int16_t>((q8 & mask1) - ((255 - q8) & mask0));
}

// The tables the context maps read for every context and bit, side by side
// so that one address reaches all of them: for each kind z0 + 2 * z1 (z0: the
// state has no zero, z1: no one) the pairs (a, b) of inputs 0..3 and 4..7 (6
// and 7 unused) and the constants c, a kind's three vectors together; the
// byte offset of each state's kind among them; the run input's magnitude for
// each run count (about 16 * log2(n + 1), times 8 for an even count, a run
// whose byte has always repeated, and times 4 for an odd one, broken once);
// and for each q the pair the vector form multiplies, logit(q) >> 2 in the
// low 16 bits and q >> 4 in the high 16.
struct ContextInputTables {
    struct Kind {
        alignas(16) std::int16_t low[8];
        alignas(16) std::int16_t high[8];
        alignas(16) std::int16_t constant[8];
    };
    Kind kinds[4];
    std::uint8_t kindOffset[256];
    std::int16_t runMagnitude[256];
    std::uint32_t logitPair[4096];
    ContextInputTables() {
        for (int k = 0; k < 4; ++k) {
            const int z0 = k & 1;
            const int z1 = k >> 1;
            const std::int16_t pairs[8][2] = {
                {0, 0}, {1, 0}, {0, 2}, {static_cast<std::int16_t>(z0 - z1), 0},
                {0, static_cast<std::int16_t>(z0 + z1)}, {0, static_cast<std::int16_t>(z0 + z1)}, {0, 0}, {0, 0}};
            const std::int16_t c[8] = {0, 0, -255, 0, static_cast<std::int16_t>(-255 * z1),
                                       static_cast<std::int16_t>(-255 * z0), 0, 0};
            for (int j = 0; j < 4; ++j) {
                kinds[k].low[2 * j] = pairs[j][0];
                kinds[k].low[2 * j + 1] = pairs[j][1];
                kinds[k].high[2 * j] = pairs[4 + j][0];
                kinds[k].high[2 * j + 1] = pairs[4 + j][1];
            }
            for (int j = 0; j < 8; ++j) kinds[k].constant[j] = c[j];
        }
        for (int s = 0; s < 256; ++s)
            kindOffset[s] = static_cast<std::uint8_t>(sizeof(Kind) * ((zeroCount(s) == 0) + 2 * (oneCount(s) == 0)));
        for (int n = 0; n < 256; ++n)
            runMagnitude[n] = static_cast<std::int16_t>(scaledLog2(n + 1) << ((n & 1) ? 2 : 3));
        for (int q = 0; q < 4096; ++q)
            logitPair[q] = (static_cast<std::uint32_t>(q >> 4) << 16) | static_cast<std::uint16_t>(logit(q) >> 2);
    }
};

// Built at first use (after the logistic tables it reads).
inline const ContextInputTables& contextInputTables() {
    static const ContextInputTables tables;
    return tables;
}

#if defined(__SSE2__)

inline void contextInputs(const ContextInputTables& t, std::int16_t* in, int runInput, std::size_t s, int q) {
    const auto& k =
        *reinterpret_cast<const ContextInputTables::Kind*>(reinterpret_cast<const char*>(t.kinds) + t.kindOffset[s]);
    const __m128i pair = _mm_set1_epi32(static_cast<int>(t.logitPair[q]));
    const __m128i low = _mm_madd_epi16(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(k.low)));
    const __m128i high = _mm_madd_epi16(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(k.high)));
    __m128i v = _mm_add_epi16(_mm_packs_epi32(low, high),
                              _mm_load_si128(reinterpret_cast<const __m128i*>(k.constant)));
    v = _mm_insert_epi16(v, runInput, 0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(in), v);
    const std::uint32_t last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
    std::memcpy(in + 4, &last, 4);
}

#else

inline void contextInputs(const ContextInputTables&, std::int16_t* in, int runInput, std::size_t s, int q) {
    contextInputsScalar(in, runInput, static_cast<int>(s), q);
}

#endif

inline void contextInputs(std::int16_t* in, int runInput, int s, int q) {
    contextInputs(contextInputTables(), in, runInput, static_cast<std::size_t>(s), q);
}

}  // namespace korvo
