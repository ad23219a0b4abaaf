// JpegModel: (being written) image model called on every bit at every level.
#pragma once

#include "model/CodingState.hpp"
#include "model/Mixer.hpp"

namespace korvo {

class JpegModel {
public:
    explicit JpegModel(CodingState& state) : state_(state) {}
    // Called once per bit; returns non-zero while modelling an image.
    int mix(Mixer& mixer);

private:
    CodingState& state_;
};

}  // namespace korvo
