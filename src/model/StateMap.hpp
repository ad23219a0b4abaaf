// StateMap: turns a bit-history state into a probability and learns that
// probability, at the fixed rate 1/256, from the bits that follow the state.
#pragma once

#include <cstdint>

#include "model/ModelArray.hpp"
#include "model/StateTable.hpp"

namespace korvo {

class StateMap {
public:
    explicit StateMap(ModelMemory& memory) : entries_(memory, 256) {
        for (int s = 0; s < 256; ++s) entries_[s] = initialEntry(s);
    }

    // The starting probability of state s: its counts of ones against zeros,
    // with a count that has never met the other bit weighed 128 times.
    static std::uint16_t initialEntry(int s) {
        int zeros = zeroCount(s);
        int ones = oneCount(s);
        if (zeros == 0) ones *= 128;
        if (ones == 0) zeros *= 128;
        return static_cast<std::uint16_t>(((ones + 1) * 65536) / (zeros + ones + 2));
    }

    // The entry t after the bit y: t + ((target - t) >> 8) towards target =
    // (y << 16) + 128, rounded down, which for every t from 0 to 65535 is
    // t - ((t + 127) >> 8) + (y << 8) (no copy of t, no target in a register
    // for the context maps' loops).
    static std::uint16_t learned(std::uint32_t t, int y) {
        return static_cast<std::uint16_t>(t - ((t + 127u) >> 8) + (static_cast<std::uint32_t>(y) << 8));
    }

    void update(int bit) { entries_[context_] = learned(entries_[context_], bit); }

    int predict(int s) {
        context_ = s;
        return entries_[s] >> 4;
    }

    int entry(int s) const { return entries_[s]; }

private:
    ModelArray<std::uint16_t> entries_;
    int context_ = 0;
};

}  // namespace korvo
