/*
 * Computes mixer dot products and weight updates in scalar, SSE2 and AVX2 form, and picks one form
 * for the process. The scalar functions define the arithmetic step by step, and the vector ones
 * reproduce each wrap, shift and saturation. In the vector forms the work is done by templates
 * over a fixed number K of weight sets: the single-set functions use K = 1, and the fused ones cut
 * their list into groups of at most kMaxFusedSets. Callers reach a form through the function table
 * returned by mixerKernels(). Inputs and weights must be 16-byte aligned, since the SSE2 loads and
 * stores require it.
 */
#include "model/MixerKernels.hpp"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace korvo {

namespace {
// The argument must be computed in int before it is clamped: 2 * -32768 arrives as -65536 and
// becomes -32768, as a saturating 16-bit vector add would give.
inline int saturate16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }
}  // namespace

// Inputs are read in pairs, so n must be even. Each pair is shifted before it is added, which is
// not the same as shifting the total: two pair sums of 255 add 0 + 0, while 510 >> 8 would be 1.
std::int32_t dotProductScalar(const std::int16_t* x, const std::int16_t* w, int n) {
    std::uint32_t sum = 0;
    for (int k = 0; k < n; k += 2) {
        // Each product fits in int32; their sum can wrap only when all four
        // factors are -32768, so add them as unsigned to wrap without overflow.
        std::uint32_t q = static_cast<std::uint32_t>(x[k] * w[k]) + static_cast<std::uint32_t>(x[k + 1] * w[k + 1]);
        // The shift must act on a signed value to copy the sign bit: a pair sum of -1 adds -1,
        // where an unsigned shift would add 16777215.
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(q) >> 8);
    }
    return static_cast<std::int32_t>(sum);
}

// With x = 1000 and err = 500, 2000 * 500 >> 16 is 15, and (15 + 1) >> 1 adds 8 to the weight.
// With err = -500 the shift rounds down to -16, and (-16 + 1) >> 1 gives -8. An error of 0 leaves
// the weights as they are.
void trainWeightsScalar(const std::int16_t* x, std::int16_t* w, int n, int err) {
    for (int i = 0; i < n; ++i) {
        int a = saturate16(2 * x[i]);
        // The vector forms keep only the low 16 bits of err, so the forms agree only while err
        // fits in 16 bits. The result then lies within -16384 to 16384.
        int b = (a * err) >> 16;
        int d = saturate16(b + 1) >> 1;
        w[i] = static_cast<std::int16_t>(saturate16(w[i] + d));
    }
}

void dotProductsScalar(const std::int16_t* x, const std::int16_t* const* w, int count, int n, std::int32_t* out) {
    for (int k = 0; k < count; ++k) out[k] = dotProductScalar(x, w[k], n);
}

void trainSetsScalar(const std::int16_t* x, std::int16_t* const* w, const int* err, int count, int n) {
    for (int k = 0; k < count; ++k) trainWeightsScalar(x, w[k], n, err[k]);
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// K weight sets at once; the accumulators and error vectors stay in registers.
template <int K>
void dotSetsSse2(const std::int16_t* x, const std::int16_t* const* w, int n, std::int32_t* out) {
    __m128i sum[K];
    for (int k = 0; k < K; ++k) sum[k] = _mm_setzero_si128();
    // There is no tail loop: an n that is not a multiple of 8 would read past the end.
    for (int i = 0; i < n; i += 8) {
        const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x + i));
        for (int k = 0; k < K; ++k) {
            const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(w[k] + i));
            // The multiply-add yields four 32-bit sums of neighbouring pairs, the same pairs as in
            // the scalar loop, and each is shifted before it is accumulated. Wrapping addition
            // gives the same total in whatever order the lanes are summed.
            sum[k] = _mm_add_epi32(sum[k], _mm_srai_epi32(_mm_madd_epi16(a, b), 8));
        }
    }
    for (int k = 0; k < K; ++k) out[k] = horizontalSum(sum[k]);
}

template <int K>
void trainSetsSse2K(const std::int16_t* x, std::int16_t* const* w, const int* err, int n) {
    __m128i e[K];
    // The sets' addresses in locals: the weight stores could alias w[], which
    // would reload every address after every store.
    std::int16_t* set[K];
    for (int k = 0; k < K; ++k) {
        e[k] = _mm_set1_epi16(static_cast<short>(err[k]));
        set[k] = w[k];
    }
    for (int i = 0; i < n; i += 8) {
        __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x + i));
        // Doubling saturates, so 20000 becomes 32767. It is done once per chunk because it does
        // not depend on the weight set.
        a = _mm_adds_epi16(a, a);
        for (int k = 0; k < K; ++k) {
            __m128i* p = reinterpret_cast<__m128i*>(set[k] + i);
            // The weights are loaded only after the previous set's store, so a set listed twice
            // sees its first update.
            _mm_store_si128(p, trainChunkSse2(a, _mm_load_si128(p), e[k]));
        }
    }
}

// The AVX2 counterpart of trainChunkSse2, for sixteen weights. The inputs must already be doubled
// with saturation.
__attribute__((target("avx2"))) inline __m256i trainChunkAvx2(__m256i doubled, __m256i v, __m256i e) {
    const __m256i one = _mm256_set1_epi16(1);
    __m256i a = _mm256_mulhi_epi16(doubled, e);
    a = _mm256_adds_epi16(a, one);
    a = _mm256_srai_epi16(a, 1);
    return _mm256_adds_epi16(v, a);
}

// Takes 32 inputs a turn, then at most one chunk of 16 and one of 8. For n = 56 these cover inputs
// 0 to 31, 32 to 47 and 48 to 55.
template <int K>
__attribute__((target("avx2"))) void dotSetsAvx2(const std::int16_t* x, const std::int16_t* const* w, int n,
                                                 std::int32_t* out) {
    __m256i sum[K];
    for (int k = 0; k < K; ++k) sum[k] = _mm256_setzero_si256();
    // Chunks of 16 inputs, two to a turn of the loop: with one, the compiler
    // copies every accumulator from register to register on each turn.
    const auto chunk = [x, w, &sum](int i) __attribute__((target("avx2"), always_inline)) {
        // An unaligned load, because 16-byte alignment does not guarantee the 32 bytes an aligned
        // AVX2 load needs.
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
        for (int k = 0; k < K; ++k) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w[k] + i));
            sum[k] = _mm256_add_epi32(sum[k], _mm256_srai_epi32(_mm256_madd_epi16(a, b), 8));
        }
    };
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        chunk(i);
        chunk(i + 16);
    }
    if (i + 16 <= n) {
        chunk(i);
        i += 16;
    }
    for (int k = 0; k < K; ++k) {
        __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum[k]), _mm256_extracti128_si256(sum[k], 1));
        // As n is a multiple of 8, either nothing or exactly eight inputs remain. i is a multiple
        // of 16 here, so x + i keeps the 16-byte alignment of x.
        if (i < n) {
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x + i));
            const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(w[k] + i));
            s = _mm_add_epi32(s, _mm_srai_epi32(_mm_madd_epi16(a, b), 8));
        }
        out[k] = horizontalSum(s);
    }
}

template <int K>
__attribute__((target("avx2"))) void trainSetsAvx2K(const std::int16_t* x, std::int16_t* const* w, const int* err,
                                                    int n) {
    __m256i e[K];
    // The sets' addresses in locals, as for SSE2.
    std::int16_t* set[K];
    for (int k = 0; k < K; ++k) {
        e[k] = _mm256_set1_epi16(static_cast<short>(err[k]));
        set[k] = w[k];
    }
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
        a = _mm256_adds_epi16(a, a);
        for (int k = 0; k < K; ++k) {
            __m256i* p = reinterpret_cast<__m256i*>(set[k] + i);
            _mm256_storeu_si256(p, trainChunkAvx2(a, _mm256_loadu_si256(p), e[k]));
        }
    }
    // The last eight weights, if n is not a multiple of 16, take the same step in SSE2 width, with
    // the error broadcast again to the narrower vector.
    if (i < n) {
        __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x + i));
        a = _mm_adds_epi16(a, a);
        for (int k = 0; k < K; ++k) {
            __m128i* p = reinterpret_cast<__m128i*>(set[k] + i);
            _mm_store_si128(p, trainChunkSse2(a, _mm_load_si128(p), _mm_set1_epi16(static_cast<short>(err[k]))));
        }
    }
}

}  // namespace

// The address of the local pointer w serves as a list of one set.
std::int32_t dotProductSse2(const std::int16_t* x, const std::int16_t* w, int n) {
    std::int32_t out;
    dotSetsSse2<1>(x, &w, n, &out);
    return out;
}

void trainWeightsSse2(const std::int16_t* x, std::int16_t* w, int n, int err) { trainSetsSse2K<1>(x, &w, &err, n); }

// Seventeen sets run as 7, 7 and 3. Cases 1 to 6 finish the list and return; the default handles
// seven and lets the loop go on. The default's K must equal kMaxFusedSets, or sets would be
// skipped or repeated. A count of zero or less writes nothing.
void dotProductsSse2(const std::int16_t* x, const std::int16_t* const* w, int count, int n, std::int32_t* out) {
    for (; count > 0; count -= kMaxFusedSets, w += kMaxFusedSets, out += kMaxFusedSets) {
        switch (count) {
            case 1: dotSetsSse2<1>(x, w, n, out); return;
            case 2: dotSetsSse2<2>(x, w, n, out); return;
            case 3: dotSetsSse2<3>(x, w, n, out); return;
            case 4: dotSetsSse2<4>(x, w, n, out); return;
            case 5: dotSetsSse2<5>(x, w, n, out); return;
            case 6: dotSetsSse2<6>(x, w, n, out); return;
            default: dotSetsSse2<7>(x, w, n, out);
        }
    }
}

// Groups run in list order, so a set that appears in two groups is still trained in the order
// listed.
void trainSetsSse2(const std::int16_t* x, std::int16_t* const* w, const int* err, int count, int n) {
    for (; count > 0; count -= kMaxFusedSets, w += kMaxFusedSets, err += kMaxFusedSets) {
        switch (count) {
            case 1: trainSetsSse2K<1>(x, w, err, n); return;
            case 2: trainSetsSse2K<2>(x, w, err, n); return;
            case 3: trainSetsSse2K<3>(x, w, err, n); return;
            case 4: trainSetsSse2K<4>(x, w, err, n); return;
            case 5: trainSetsSse2K<5>(x, w, err, n); return;
            case 6: trainSetsSse2K<6>(x, w, err, n); return;
            default: trainSetsSse2K<7>(x, w, err, n);
        }
    }
}

// The target attribute allows AVX2 instructions in this function whatever the build's baseline, so
// it may be called only where cpuHasAvx2() is true.
__attribute__((target("avx2"))) std::int32_t dotProductAvx2(const std::int16_t* x, const std::int16_t* w, int n) {
    std::int32_t out;
    dotSetsAvx2<1>(x, &w, n, &out);
    return out;
}

__attribute__((target("avx2"))) void trainWeightsAvx2(const std::int16_t* x, std::int16_t* w, int n, int err) {
    trainSetsAvx2K<1>(x, &w, &err, n);
}

__attribute__((target("avx2"))) void dotProductsAvx2(const std::int16_t* x, const std::int16_t* const* w, int count,
                                                     int n, std::int32_t* out) {
    for (; count > 0; count -= kMaxFusedSets, w += kMaxFusedSets, out += kMaxFusedSets) {
        switch (count) {
            case 1: dotSetsAvx2<1>(x, w, n, out); return;
            case 2: dotSetsAvx2<2>(x, w, n, out); return;
            case 3: dotSetsAvx2<3>(x, w, n, out); return;
            case 4: dotSetsAvx2<4>(x, w, n, out); return;
            case 5: dotSetsAvx2<5>(x, w, n, out); return;
            case 6: dotSetsAvx2<6>(x, w, n, out); return;
            default: dotSetsAvx2<7>(x, w, n, out);
        }
    }
}

// Grouped as in trainSetsSse2; w and err must advance together so that each set keeps its own
// error.
__attribute__((target("avx2"))) void trainSetsAvx2(const std::int16_t* x, std::int16_t* const* w, const int* err,
                                                   int count, int n) {
    for (; count > 0; count -= kMaxFusedSets, w += kMaxFusedSets, err += kMaxFusedSets) {
        switch (count) {
            case 1: trainSetsAvx2K<1>(x, w, err, n); return;
            case 2: trainSetsAvx2K<2>(x, w, err, n); return;
            case 3: trainSetsAvx2K<3>(x, w, err, n); return;
            case 4: trainSetsAvx2K<4>(x, w, err, n); return;
            case 5: trainSetsAvx2K<5>(x, w, err, n); return;
            case 6: trainSetsAvx2K<6>(x, w, err, n); return;
            default: trainSetsAvx2K<7>(x, w, err, n);
        }
    }
}

bool cpuHasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

const MixerKernels& mixerKernels() {
    // Initialised on the first call, once even if several threads arrive together. The environment
    // is read only then, so later changes to it have no effect.
    static const MixerKernels chosen = [] {
        static const MixerKernels scalar{dotProductScalar, trainWeightsScalar, dotProductsScalar, trainSetsScalar,
                                         "scalar"};
#if defined(__x86_64__) || defined(__i386__)
        static const MixerKernels sse2{dotProductSse2, trainWeightsSse2, dotProductsSse2, trainSetsSse2, "sse2"};
        static const MixerKernels avx2{dotProductAvx2, trainWeightsAvx2, dotProductsAvx2, trainSetsAvx2, "avx2"};
        // Only "scalar" and "sse2" force a form. Other values, "avx2" included, fall through to
        // the processor check, so AVX2 is not chosen where the processor lacks it.
        const char* wanted = std::getenv("KORVO_KERNELS");
        if (wanted && std::strcmp(wanted, "scalar") == 0) return scalar;
        if (wanted && std::strcmp(wanted, "sse2") == 0) return sse2;
        if (cpuHasAvx2()) return avx2;
        return sse2;
#else
        return scalar;
#endif
    }();
    return chosen;
}

}  // namespace korvo
