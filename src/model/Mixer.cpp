#include "model/Mixer.hpp"

namespace korvo {

namespace {
// logistic() of every logit it interpolates, read by a single load; the
// values are those of the function itself, so nothing changes but speed.
struct SquashTable {
    std::int16_t values[4095];
    SquashTable() {
        for (int x = -2047; x <= 2047; ++x) values[x + 2047] = static_cast<std::int16_t>(logistic(x));
    }
};
const SquashTable squashTable;

inline int squash(int x) {
    if (x > 2047) return 4095;
    if (x < -2047) return 0;
    return squashTable.values[x + 2047];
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
    if (s > 1) secondLayer_ = std::make_unique<Mixer>(memory, s, 1, 1, 32767);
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
    int n = inputCount_;
    while (n & 7) in[n++] = 0;
    inputCount_ = n;
    if (secondLayer_) {
        Mixer& second = *secondLayer_;
        second.train(lastBit_);
        std::int32_t dots[kMaxSelectors];
        kernels_.dotProducts(in, selected_.data(), selectedCount_, n, dots);
        for (int i = 0; i < selectedCount_; ++i) {
            const int o = squash(dots[i] >> 5);
            outputs_[i] = o;
            second.add(logit(o));
        }
        second.select(0, 1);
        return second.predict();
    }
    outputs_[0] = squash(kernels_.dotProduct(in, weights(0), n) >> 8);
    return outputs_[0];
}

}  // namespace korvo
