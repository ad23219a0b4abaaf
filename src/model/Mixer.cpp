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
const SquashTable squashTable;

inline int squash(int x) {
    x = x < -2048 ? -2048 : x;
    x = x > 2048 ? 2048 : x;
    return squashTable.values[x + 2048];
}

// Zeros the inputs from n up to the next multiple of 8.
inline void padToEight(std::int16_t* in, int n) {
    const int rest = n & 7;
    if (rest == 0) return;
#if defined(__SSE2__)
    // One aligned chunk: keep its first `rest` lanes, clear the others.
    __m128i* const chunk = reinterpret_cast<__m128i*>(in + (n - rest));
    const __m128i keep = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(rest)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    _mm_store_si128(chunk, _mm_and_si128(_mm_load_si128(chunk), keep));
#else
    for (int i = rest; i < 8; ++i) in[n - rest + i] = 0;
#endif
}
}  // namespace

Mixer::Mixer(ModelMemory& memory, int n, int m, int s, int w)
    : width_((n + 7) & ~7),
      setCount_(m),
      selectorCount_(s),
      inputs_(memory, width_, 16),
      weights_(memory, std::int64_t{width_} * m, 16, Paging::HugeForLargeInput, Contents::SetByOwner),
      selected_(memory, s),
      outputs_(memory, s),
      kernels_(mixerKernels()) {
    KORVO_MODEL_ASSERT(s >= 1 && s <= kMaxSelectors);
    if (!weights_.empty()) {
        weights_[0] = static_cast<std::int16_t>(w);
        weights_.repeatPrefix(1);
    }
    for (int i = 0; i < s; ++i) outputs_[i] = 2048;
    if (s > 1) {
        secondLayer_ = std::make_unique<Mixer>(memory, s, 1, 1, 32767);
        KORVO_MODEL_ASSERT(secondLayer_->width_ == kMaxSelectors);
    }
}

void Mixer::train(int bit) {
    lastBit_ = bit;
    if (selectedCount_ > 0) {
        int errors[kMaxSelectors];
        for (int i = 0; i < selectedCount_; ++i) errors[i] = ((bit << 12) - outputs_[i]) * 7;
        kernels_.trainSets(inputs_.data(), selected_.data(), errors, selectedCount_, inputCount_);
    }
    selectedCount_ = 0;
    base_ = 0;
    inputCount_ = 0;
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
    std::int32_t dots[kMaxSelectors];
    kernels_.dotProducts(in, selected_.data(), count, n, dots);
    std::int32_t* const out = outputs_.data();
    std::int16_t stretched[kMaxSelectors] = {};
    for (int i = 0; i < count; ++i) {
        const int o = squash(dots[i] >> 5);
        out[i] = o;
        stretched[i] = static_cast<std::int16_t>(logit(o));
    }
    std::memcpy(x2, stretched, sizeof stretched);
    second.inputCount_ = kMaxSelectors;
    const int p = squash(dotProductEight(x2, w2) >> 8);
    second.outputs_[0] = p;
    return p;
}

}  // namespace korvo
