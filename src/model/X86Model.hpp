// X86Model: (being written) a level-4 model on the predictor's general path.
#pragma once

#include "model/CodingState.hpp"
#include "model/Mixer.hpp"

namespace korvo {

class X86Model {
public:
    explicit X86Model(CodingState& state) : state_(state) {}
    // Called once per bit; adds this model's inputs to the mixer.
    void mix(Mixer& mixer);

private:
    CodingState& state_;
};

}  // namespace korvo
