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

    void update(int bit) {
        int t = entries_[context_];
        int d = ((bit << 16) - t + 128) >> 8;
        entries_[context_] = static_cast<std::uint16_t>(t + d);
    }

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
