// BilevelModel: (being written) one-bit-per-pixel images of 1728 x 2376.
#pragma once

#include "model/CodingState.hpp"
#include "model/Mixer.hpp"

namespace korvo {

class BilevelModel {
public:
    explicit BilevelModel(CodingState& state) : state_(state) {}
    void mix(Mixer& mixer);

private:
    CodingState& state_;
};

}  // namespace korvo
