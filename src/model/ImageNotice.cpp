/*
 * Passes a recognised image on to the run's reporter, if one is set.
 */
#include "model/ImageNotice.hpp"

namespace korvo {

void reportImage(const CodingState& state, ImageKind kind, int width, int height, int samples) {
    if (state.images) state.images->imageFound(kind, width, height, samples);
}

}  // namespace korvo
