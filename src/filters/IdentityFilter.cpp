/*
 * Copies the input byte by byte, so the stream equals the input.
 */
#include "filters/IdentityFilter.hpp"

namespace korvo {

void IdentityFilter::encode(File& input, std::int32_t length, File& output) {
    for (std::int32_t i = 0; i < length; ++i) output.putByte(input.getByte());
}

}  // namespace korvo
