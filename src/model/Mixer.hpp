// Mixer: the gated two-layer neural mixer. Models add logit inputs; each of
// several selectors picks one weight set from a bank by a small context; the
// selected sets' dot products are squashed to probabilities, which a small
// second-layer mixer combines. After each bit every selected set is trained
// along the coding-cost gradient, in exact 16-bit fixed point.
#pragma once

#include <cstdint>
#include <memory>

#include "model/Logistic.hpp"
#include "model/MixerKernels.hpp"
#include "model/ModelArray.hpp"
#include "model/ModelAssert.hpp"

namespace korvo {

class Mixer {
public:
    static constexpr int kMaxSelectors = 8;

    // n inputs, m weight sets, s selectors (at most kMaxSelectors), initial
    // weight w. Each weight set holds the width (n rounded up to 8) weights.
    Mixer(ModelMemory& memory, int n, int m, int s, int w);
    // What such a mixer books: its inputs and weights with their alignment,
    // the selections (a pointer to each selected set), and its second layer
    // when s > 1. The outputs, one per selector, live in the mixer itself.
    static constexpr std::int64_t kPointerBytes = sizeof(std::int16_t*);
    static constexpr std::int64_t bookedBytes(int n, int m, int s) {
        const std::int64_t width = (n + 7) & ~7;
        const std::int64_t own = (2 * width + 16) + (2 * width * m + 16) + kPointerBytes * s;
        return s > 1 ? own + bookedBytes(s, 1, 1) : own;
    }

    void add(int x) {
        KORVO_MODEL_ASSERT(inputCount_ < width_);
        inputs_[inputCount_++] = static_cast<std::int16_t>(x);
    }
    // For a model that adds many inputs in a loop: the place of the next
    // input; write the inputs there in order, then count them with added(n).
    std::int16_t* nextInputs() { return inputs_.data() + inputCount_; }
    void added(int n) {
        inputCount_ += n;
        KORVO_MODEL_ASSERT(inputCount_ <= width_);
    }
    void select(int context, int range) {
        const int set = base_ + context;
        KORVO_MODEL_ASSERT(selectedCount_ < selectorCount_);
        KORVO_MODEL_ASSERT(context >= 0 && set < setCount_);
        selected_[selectedCount_++] = weights(set);
        base_ += range;
    }
    // Trains the sets selected for the previous bit with `bit`, then clears
    // the inputs and selections.
    void train(int bit) {
        lastBit_ = bit;
        if (selectedCount_ > 0) {
            alignas(16) int errors[kMaxSelectors];
            for (int i = 0; i < kMaxSelectors; ++i) errors[i] = ((bit << 12) - outputs_[i]) * 7;
            kernels_.trainSets(inputs_.data(), selected_.data(), errors, selectedCount_, inputCount_);
        }
        selectedCount_ = 0;
        base_ = 0;
        inputCount_ = 0;
    }
    int predict();
    // Drops the inputs and selections of the current bit without training.
    void discard() { inputCount_ = selectedCount_ = base_ = 0; }

    int width() const { return width_; }
    int inputCount() const { return inputCount_; }
    int selectedCount() const { return selectedCount_; }
    int base() const { return base_; }
    int output(int i) const { return outputs_[i]; }
    const std::int16_t* weights(int set) const { return weights_.data() + std::size_t(set) * width_; }
    std::int16_t* weights(int set) { return weights_.data() + std::size_t(set) * width_; }
    const std::int16_t* inputs() const { return inputs_.data(); }
    Mixer* secondLayer() { return secondLayer_.get(); }

private:
    int width_;
    int setCount_;
    int selectorCount_;
    ModelArray<std::int16_t> inputs_;
    ModelArray<std::int16_t> weights_;
    ModelArray<std::int16_t*> selected_;  // the weight sets selected for this bit
    // The selected sets' squashed outputs of the last prediction, eight lanes
    // whatever the count (those past it are never trained).
    alignas(16) std::int32_t outputs_[kMaxSelectors];
    int selectedCount_ = 0;
    int base_ = 0;
    int inputCount_ = 0;
    int lastBit_ = 0;
    std::unique_ptr<Mixer> secondLayer_;
    const MixerKernels& kernels_;
};

}  // namespace korvo
