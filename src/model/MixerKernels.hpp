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

// The kernels in use (chosen at start; KORVO_KERNELS=scalar|sse2|avx2 overrides
// the choice, for benchmarks).
const MixerKernels& mixerKernels();

}  // namespace korvo
