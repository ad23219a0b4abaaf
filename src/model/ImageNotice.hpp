// ImageNotice: how the image models announce a recognised image. They tell
// the run's reporter, which the coding state points at (none in tests that
// code in-process); the models themselves never print.
#pragma once

#include "model/CodingState.hpp"

namespace korvo {

enum class ImageKind { Bmp, Tiff, Jpeg };

class ImageReporter {
public:
    // An image of `width` x `height` (and `samples` per pixel for TIFF)
    // starts in the bytes being coded.
    virtual void imageFound(ImageKind kind, int width, int height, int samples) = 0;

protected:
    ~ImageReporter() = default;
};

void reportImage(const CodingState& state, ImageKind kind, int width, int height, int samples = 0);

}  // namespace korvo
