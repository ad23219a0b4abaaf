#include "filters/Filter.hpp"

#include "coder/ArithmeticCoder.hpp"

namespace korvo {

int Filter::sourceByte() {
    ++bytesRead;
    if (transformed_) return transformed_->getByte();
    return coder->decompressByte();
}

bool Filter::sourceExhausted() const { return !transformed_ && coder && coder->truncated(); }

}  // namespace korvo
