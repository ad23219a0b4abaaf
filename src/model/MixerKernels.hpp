// The vector kernels of the mixer, in a portable scalar definition and in
// SSE2 and AVX2 forms that compute exactly the same results. The fastest
// form the processor supports is chosen once at start.
//
// dotProduct: the sum over pairs k of (x[2k]*w[2k] + x[2k+1]*w[2k+1]) >> 8,
// each pair sum a wrapping signed 32-bit value, the total wrapping too.
// trainWeights: w[i] += ((2*x[i] saturated) * err >> 16, + 1 saturated) >> 1,
// all in 16-bit saturating arithmetic.
// n is always a multiple of 8.
//
// The mixer calls the fused forms, which do the work of one of these calls
// for each of several weight sets in one pass over the inputs, so that each
// chunk of inputs is loaded once for all the sets:
// dotProducts: out[k] = dotProduct(x, w[k], n) for k < count.
// trainSets: trainWeights(x, w[k], n, err[k]) for k = 0, 1, ... in turn. A
// set listed twice is trained twice, in that order: every weight is updated
// from its own old value only, so updating it chunk by chunk equals
// updating whole sets one after the other.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvo {

using DotProductFn = std::int32_t (*)(const std::int16_t* x, const std::int16_t* w, int n);
using TrainWeightsFn = void (*)(const std::int16_t* x, std::int16_t* w, int n, int err);
using DotProductsFn = void (*)(const std::int16_t* x, const std::int16_t* const* w, int count, int n,
                               std::int32_t* out);
using TrainSetsFn = void (*)(const std::int16_t* x, std::int16_t* const* w, const int* err, int count, int n);

std::int32_t dotProductScalar(const std::int16_t* x, const std::int16_t* w, int n);
void trainWeightsScalar(const std::int16_t* x, std::int16_t* w, int n, int err);
void dotProductsScalar(const std::int16_t* x, const std::int16_t* const* w, int count, int n, std::int32_t* out);
void trainSetsScalar(const std::int16_t* x, std::int16_t* const* w, const int* err, int count, int n);
#if defined(__x86_64__) || defined(__i386__)
std::int32_t dotProductSse2(const std::int16_t* x, const std::int16_t* w, int n);
void trainWeightsSse2(const std::int16_t* x, std::int16_t* w, int n, int err);
void dotProductsSse2(const std::int16_t* x, const std::int16_t* const* w, int count, int n, std::int32_t* out);
void trainSetsSse2(const std::int16_t* x, std::int16_t* const* w, const int* err, int count, int n);
std::int32_t dotProductAvx2(const std::int16_t* x, const std::int16_t* w, int n);
void trainWeightsAvx2(const std::int16_t* x, std::int16_t* w, int n, int err);
void dotProductsAvx2(const std::int16_t* x, const std::int16_t* const* w, int count, int n, std::int32_t* out);
void trainSetsAvx2(const std::int16_t* x, std::int16_t* const* w, const int* err, int count, int n);
bool cpuHasAvx2();
#endif

struct MixerKernels {
    DotProductFn dotProduct;
    TrainWeightsFn trainWeights;
    DotProductsFn dotProducts;
    TrainSetsFn trainSets;
    const char* name;
};

// The most weight sets one fused call takes; the mixer splits larger counts.
constexpr int kMaxFusedSets = 7;

// One set of eight weights, for the mixer's second layer (at most eight
// inputs, one set): the same arithmetic as dotProduct and trainWeights with
// n = 8, inline, in one SSE2 vector where there is one. x and w are 16-byte
// aligned.
#if defined(__SSE2__)
// The training step of eight weights v by the doubled inputs and the error
// (broadcast to every lane), shared with the SSE2 and AVX2 kernels.
inline __m128i trainChunkSse2(__m128i doubled, __m128i v, __m128i e) {
    const __m128i one = _mm_set1_epi16(1);
    __m128i a = _mm_mulhi_epi16(doubled, e);
    a = _mm_adds_epi16(a, one);
    a = _mm_srai_epi16(a, 1);
    return _mm_adds_epi16(v, a);
}

// The sum of four 32-bit lanes, wrapping.
inline std::int32_t horizontalSum(__m128i s) {
    s = _mm_add_epi32(s, _mm_srli_si128(s, 8));
    s = _mm_add_epi32(s, _mm_srli_si128(s, 4));
    return _mm_cvtsi128_si32(s);
}

inline std::int32_t dotProductEight(const std::int16_t* x, const std::int16_t* w) {
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(w));
    return horizontalSum(_mm_srai_epi32(_mm_madd_epi16(a, b), 8));
}

inline void trainWeightsEight(const std::int16_t* x, std::int16_t* w, int err) {
    __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x));
    a = _mm_adds_epi16(a, a);
    __m128i* const p = reinterpret_cast<__m128i*>(w);
    _mm_store_si128(p, trainChunkSse2(a, _mm_load_si128(p), _mm_set1_epi16(static_cast<short>(err))));
}
#else
inline std::int32_t dotProductEight(const std::int16_t* x, const std::int16_t* w) { return dotProductScalar(x, w, 8); }
inline void trainWeightsEight(const std::int16_t* x, std::int16_t* w, int err) { trainWeightsScalar(x, w, 8, err); }
#endif

// The kernels in use (chosen at start; KORVO_KERNELS=scalar|sse2|avx2 overrides
// the choice, for benchmarks).
const MixerKernels& mixerKernels();

}  // namespace korvo
