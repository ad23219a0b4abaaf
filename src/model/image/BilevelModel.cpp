#include "model/image/BilevelModel.hpp"

#include "model/Logistic.hpp"
#include "model/StateTable.hpp"

namespace korvo {

BilevelModel::BilevelModel(CodingState& state) : state_(state), states_(state.memory, kStates), sm_{StateMap(state.memory), StateMap(state.memory), StateMap(state.memory)} {}

// The states, one byte each, and three StateMaps of 512 bytes.
std::int64_t BilevelModel::bookedBytes(int) { return kStates + 3 * 512; }

void BilevelModel::mix(Mixer& mixer) {
    CodingState& s = state_;
    const int y = s.lastBit;
    for (int c : ctx_) states_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(nextState(states_[static_cast<std::size_t>(c)], y));

    // The byte one row up and one byte to the right holds, at the bit of the
    // coming pixel, the pixel eight columns ahead of it.
    const auto pos = static_cast<std::uint32_t>(s.position);
    const int bit = 7 - s.bitPosition;
    const auto pixel = [&](std::uint32_t back) {
        return static_cast<std::uint32_t>((s.historyAt(pos - back) >> bit) & 1);
    };
    cur_ = cur_ * 2u + static_cast<std::uint32_t>(y);
    up1_ = up1_ * 2u + pixel(kRowBytes - 1);
    up2_ = up2_ * 2u + pixel(2 * kRowBytes - 1);
    up3_ = up3_ * 2u + pixel(3 * kRowBytes - 1);

    // Bit 8 of up1_ is the pixel straight above, and lower bits lie to its right. This context
    // takes three pixels from up1_, two from up2_ and three from cur_.
    ctx_[0] = static_cast<int>(((((up1_ >> 1) & 0x1C0u) | (up2_ & 0x600u)) >> 3) | (cur_ & 7u));
    ctx_[1] = 256 + static_cast<int>(((((((up1_ >> 2) & 0xF8u) | (up2_ & 0x100u)) >> 1) | (up3_ & 0x100u)) >> 1) |
                                     (cur_ & 1u));
    ctx_[2] = 512 + static_cast<int>(((((up3_ & 0x7C0u) << 3) ^ (up2_ & 0x1FC0u)) << 2) ^ (up1_ & 0x3FFEu) ^
                                     (cur_ & 0x3Fu));

    for (int i = 0; i < 3; ++i) {
        sm_[i].update(y);
        mixer.add(logit(sm_[i].predict(states_[static_cast<std::size_t>(ctx_[i])])));
    }
}

}  // namespace korvo
