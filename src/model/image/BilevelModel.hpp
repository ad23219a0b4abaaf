// BilevelModel: uncompressed one-bit-per-pixel images of one geometry, rows
// of 1728 pixels (216 bytes), called only for files of 513216 bytes. Each bit
// is a pixel predicted from the pixels to its left and in the three rows
// above: three contexts of different extent index bit histories in one direct
// table, and three StateMaps turn them into three mixer inputs.
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"
#include "model/StateMap.hpp"

namespace korvo {

class BilevelModel {
public:
    static constexpr int kInputs = 3;
    static constexpr int kRowBytes = 216;
    static constexpr int kStates = 66048;  // contexts 0..255, 256..511, 512..66047

    explicit BilevelModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // Adds three inputs to the mixer.
    void mix(Mixer& mixer);

    // Inspection, for tests: the contexts chosen by the last call.
    int context(int i) const { return ctx_[i]; }
    int state(int context) const { return states_[static_cast<std::size_t>(context)]; }

private:
    CodingState& state_;
    ModelArray<std::uint8_t> states_;
    StateMap sm_[3];
    // Pixel shift registers: the current row to the left, and one, two and
    // three rows up, eight pixels ahead of the coming one.
    std::uint32_t cur_ = 0, up1_ = 0, up2_ = 0, up3_ = 0;
    int ctx_[3] = {};
};

}  // namespace korvo
