#include "model/Mixer.hpp"

namespace korvo {

Mixer::Mixer(int n, int m, int s, int w)
    : width_((n + 7) & ~7),
      setCount_(m),
      selectorCount_(s),
      inputs_(width_, 16),
      weights_(std::int64_t{width_} * m, 16),
      selected_(s),
      outputs_(s),
      kernels_(mixerKernels()) {
    for (std::int64_t i = 0; i < weights_.size(); ++i) weights_[i] = static_cast<std::int16_t>(w);
    for (int i = 0; i < s; ++i) outputs_[i] = 2048;
    if (s > 1) secondLayer_ = std::make_unique<Mixer>(s, 1, 1, 32767);
}

void Mixer::train(int bit) {
    lastBit_ = bit;
    for (int i = 0; i < selectedCount_; ++i) {
        int err = ((bit << 12) - outputs_[i]) * 7;
        kernels_.trainWeights(inputs_.data(), weights(selected_[i]), inputCount_, err);
    }
    selectedCount_ = 0;
    base_ = 0;
    inputCount_ = 0;
}

int Mixer::predict() {
    while (inputCount_ & 7) inputs_[inputCount_++] = 0;
    if (secondLayer_) {
        secondLayer_->train(lastBit_);
        for (int i = 0; i < selectedCount_; ++i) {
            outputs_[i] = logistic(kernels_.dotProduct(inputs_.data(), weights(selected_[i]), inputCount_) >> 5);
            secondLayer_->add(logit(outputs_[i]));
        }
        secondLayer_->select(0, 1);
        return secondLayer_->predict();
    }
    outputs_[0] = logistic(kernels_.dotProduct(inputs_.data(), weights(0), inputCount_) >> 8);
    return outputs_[0];
}

}  // namespace korvo
