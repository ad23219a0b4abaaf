// The two vector kernels of the mixer, in a portable scalar definition and in
// SSE2 and AVX2 forms that compute exactly the same results. The fastest
// form the processor supports is chosen once at start.
//
// dotProduct: the sum over pairs k of (x[2k]*w[2k] + x[2k+1]*w[2k+1]) >> 8,
// each pair sum a wrapping signed 32-bit value, the total wrapping too.
// trainWeights: w[i] += ((2*x[i] saturated) * err >> 16, + 1 saturated) >> 1,
// all in 16-bit saturating arithmetic.
// n is always a multiple of 8.
#pragma once

#include <cstdint>

namespace korvo {

using DotProductFn = std::int32_t (*)(const std::int16_t* x, const std::int16_t* w, int n);
using TrainWeightsFn = void (*)(const std::int16_t* x, std::int16_t* w, int n, int err);

std::int32_t dotProductScalar(const std::int16_t* x, const std::int16_t* w, int n);
void trainWeightsScalar(const std::int16_t* x, std::int16_t* w, int n, int err);
#if defined(__x86_64__) || defined(__i386__)
std::int32_t dotProductSse2(const std::int16_t* x, const std::int16_t* w, int n);
void trainWeightsSse2(const std::int16_t* x, std::int16_t* w, int n, int err);
std::int32_t dotProductAvx2(const std::int16_t* x, const std::int16_t* w, int n);
void trainWeightsAvx2(const std::int16_t* x, std::int16_t* w, int n, int err);
bool cpuHasAvx2();
#endif

struct MixerKernels {
    DotProductFn dotProduct;
    TrainWeightsFn trainWeights;
    const char* name;
};

// The kernels in use (chosen at start; KORVO_KERNELS=scalar|sse2|avx2 overrides
// the choice, for benchmarks).
const MixerKernels& mixerKernels();

}  // namespace korvo
