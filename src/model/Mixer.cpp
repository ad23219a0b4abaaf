#include "model/Mixer.hpp"

#include <cstring>

namespace korvo {

namespace {
// logistic() of every logit it interpolates, read by a single load, with
// the two values it takes beyond them (0 below -2047, 4095 above 2047) at
// the ends, so that a clamped logit needs no test; the values are those of
// the function itself, so nothing changes but speed.
struct SquashTable {
    std::int16_t values[4097];
    SquashTable() {
        for (int x = -2048; x <= 2048; ++x) values[x + 2048] = static_cast<std::int16_t>(logistic(x));
    }
};
// logistic() reads constant points, not logisticTables, so the initialisation order of the two
// tables does not matter.
const SquashTable squashTable;

// The place of a logit's value in the table: the logit clamped.
inline int squashIndex(int x) {
    x = x < -2048 ? -2048 : x;
    x = x > 2048 ? 2048 : x;
    return x + 2048;
}

inline int squash(int x) { return squashTable.values[squashIndex(x)]; }

// Zeros the lanes from `keep` on of the aligned chunk of eight at `chunk`.
inline void clearFrom(std::int16_t* chunk, int keep) {
#if defined(__SSE2__)
    __m128i* const v = reinterpret_cast<__m128i*>(chunk);
    const __m128i kept = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(keep)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    _mm_store_si128(v, _mm_and_si128(_mm_load_si128(v), kept));
#else
    for (int i = keep; i < 8; ++i) chunk[i] = 0;
#endif
}

// Zeros the inputs from n up to the next multiple of 8.
inline void padToEight(std::int16_t* in, int n) {
    if (n & 7) clearFrom(in + (n & ~7), n & 7);
}
}  // namespace

Mixer::Mixer(ModelMemory& memory, int n, int m, int s, int w)
    : width_((n + 7) & ~7),
      setCount_(m),
      selectorCount_(s),
      inputs_(memory, width_, 16),
      weights_(memory, std::int64_t{width_} * m, 16, Paging::HugeForLargeInput, Contents::SetByOwner),
      selected_(memory, s),
      kernels_(mixerKernels()) {
    KORVO_MODEL_ASSERT(s >= 1 && s <= kMaxSelectors);
    if (!weights_.empty()) {
        weights_[0] = static_cast<std::int16_t>(w);
        weights_.repeatPrefix(1);
    }
    for (int& o : outputs_) o = 2048;
    if (s > 1) {
        secondLayer_ = std::make_unique<Mixer>(memory, s, 1, 1, 32767);
        KORVO_MODEL_ASSERT(secondLayer_->width_ == kMaxSelectors);
    }
}

int Mixer::predict() {
    std::int16_t* const in = inputs_.data();
    padToEight(in, inputCount_);
    const int n = (inputCount_ + 7) & ~7;
    inputCount_ = n;
    if (!secondLayer_) {
        outputs_[0] = squash(kernels_.dotProduct(in, weights(0), n) >> 8);
        return outputs_[0];
    }
    // The second layer, one set of eight weights, worked here directly: it
    // trains on the inputs of its last prediction (zero before the first,
    // which leaves its weights as they are), then takes this bit's outputs
    // as inputs, the lanes past the selections cleared.
    Mixer& second = *secondLayer_;
    std::int16_t* const x2 = second.inputs_.data();
    std::int16_t* const w2 = second.weights_.data();
    trainWeightsEight(x2, w2, ((lastBit_ << 12) - second.outputs_[0]) * 7);
    const int count = selectedCount_;
    alignas(16) std::int32_t dots[kMaxSelectors] = {};
    kernels_.dotProducts(in, selected_.data(), count, n, dots);
    // The dot products clamped to the squash table at once, then each
    // selected lane read from it; the second layer's inputs past the count
    // stay zero.
    alignas(16) std::uint16_t index[kMaxSelectors];
#if defined(__SSE2__)
    const __m128i lo = _mm_srai_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(dots)), 5);
    const __m128i hi = _mm_srai_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(dots + 4)), 5);
    // Saturated to 16 bits, then clamped: the same as clamping the 32 bits.
    __m128i x = _mm_packs_epi32(lo, hi);
    x = _mm_min_epi16(_mm_max_epi16(x, _mm_set1_epi16(-2048)), _mm_set1_epi16(2048));
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_add_epi16(x, _mm_set1_epi16(2048)));
#else
    for (int i = 0; i < kMaxSelectors; ++i) index[i] = static_cast<std::uint16_t>(squashIndex(dots[i] >> 5));
#endif
    std::memset(x2, 0, kMaxSelectors * sizeof *x2);
    for (int i = 0; i < count; ++i) {
        const int o = squashTable.values[index[i]];
        outputs_[i] = o;
        x2[i] = static_cast<std::int16_t>(logit(o));
    }
    second.inputCount_ = kMaxSelectors;
    const int p = squash(dotProductEight(x2, w2) >> 8);
    second.outputs_[0] = p;
    return p;
}

}  // namespace korvo
