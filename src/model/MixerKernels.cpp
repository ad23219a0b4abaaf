#include "model/MixerKernels.hpp"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace korvo {

namespace {
inline int saturate16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }
}  // namespace

std::int32_t dotProductScalar(const std::int16_t* x, const std::int16_t* w, int n) {
    std::uint32_t sum = 0;
    for (int k = 0; k < n; k += 2) {
        // Each product fits in int32; their sum can wrap only when all four
        // factors are -32768, so add them as unsigned to wrap without overflow.
        std::uint32_t q = static_cast<std::uint32_t>(x[k] * w[k]) + static_cast<std::uint32_t>(x[k + 1] * w[k + 1]);
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(q) >> 8);
    }
    return static_cast<std::int32_t>(sum);
}

void trainWeightsScalar(const std::int16_t* x, std::int16_t* w, int n, int err) {
    for (int i = 0; i < n; ++i) {
        int a = saturate16(2 * x[i]);
        int b = (a * err) >> 16;
        int d = saturate16(b + 1) >> 1;
        w[i] = static_cast<std::int16_t>(saturate16(w[i] + d));
    }
}

#if defined(__x86_64__) || defined(__i386__)
std::int32_t dotProductSse2(const std::int16_t* x, const std::int16_t* w, int n) {
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < n; i += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
        sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_madd_epi16(a, b), 8));
    }
    sum = _mm_add_epi32(sum, _mm_srli_si128(sum, 8));
    sum = _mm_add_epi32(sum, _mm_srli_si128(sum, 4));
    return _mm_cvtsi128_si32(sum);
}

void trainWeightsSse2(const std::int16_t* x, std::int16_t* w, int n, int err) {
    const __m128i e = _mm_set1_epi16(static_cast<short>(err));
    const __m128i one = _mm_set1_epi16(1);
    for (int i = 0; i < n; i += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
        a = _mm_adds_epi16(a, a);
        a = _mm_mulhi_epi16(a, e);
        a = _mm_adds_epi16(a, one);
        a = _mm_srai_epi16(a, 1);
        v = _mm_adds_epi16(v, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), v);
    }
}

__attribute__((target("avx2"))) std::int32_t dotProductAvx2(const std::int16_t* x, const std::int16_t* w, int n) {
    __m256i sum = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
        sum = _mm256_add_epi32(sum, _mm256_srai_epi32(_mm256_madd_epi16(a, b), 8));
    }
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    if (i < n) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
        s = _mm_add_epi32(s, _mm_srai_epi32(_mm_madd_epi16(a, b), 8));
    }
    s = _mm_add_epi32(s, _mm_srli_si128(s, 8));
    s = _mm_add_epi32(s, _mm_srli_si128(s, 4));
    return _mm_cvtsi128_si32(s);
}

__attribute__((target("avx2"))) void trainWeightsAvx2(const std::int16_t* x, std::int16_t* w, int n, int err) {
    const __m256i e = _mm256_set1_epi16(static_cast<short>(err));
    const __m256i one = _mm256_set1_epi16(1);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
        a = _mm256_adds_epi16(a, a);
        a = _mm256_mulhi_epi16(a, e);
        a = _mm256_adds_epi16(a, one);
        a = _mm256_srai_epi16(a, 1);
        v = _mm256_adds_epi16(v, a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + i), v);
    }
    if (i < n) trainWeightsSse2(x + i, w + i, n - i, err);
}

bool cpuHasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

const MixerKernels& mixerKernels() {
    static const MixerKernels chosen = [] {
        static const MixerKernels scalar{dotProductScalar, trainWeightsScalar, "scalar"};
#if defined(__x86_64__) || defined(__i386__)
        static const MixerKernels sse2{dotProductSse2, trainWeightsSse2, "sse2"};
        static const MixerKernels avx2{dotProductAvx2, trainWeightsAvx2, "avx2"};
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
