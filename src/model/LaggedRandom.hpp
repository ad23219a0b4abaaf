// LaggedRandom: the lagged-Fibonacci generator whose draws decide when the
// context maps let a bit history reach its highest states. Its sequence is
// part of the coded format: encoder and decoder draw the same values at the
// same points.
#pragma once

#include <cstdint>

namespace korvo {

class LaggedRandom {
public:
    LaggedRandom() {
        words_[0] = 123456789u;
        words_[1] = 987654321u;
        for (int i = 2; i < 64; ++i) words_[i] = ((words_[i - 2] * 23u) >> 4) + words_[i - 1] * 11u;
    }
    std::uint32_t next() {
        ++index_;
        std::uint32_t k = index_;
        words_[k & 63] = words_[(k - 24) & 63] ^ words_[(k - 55) & 63];
        return words_[k & 63];
    }
    std::uint32_t word(int i) const { return words_[i & 63]; }

private:
    std::uint32_t words_[64];
    std::uint32_t index_ = 0;
};

}  // namespace korvo
