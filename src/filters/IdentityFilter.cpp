#include "filters/IdentityFilter.hpp"

namespace korvo {

void IdentityFilter::encode(File& input, std::int32_t length) {
    for (std::int32_t i = 0; i < length; ++i) tempFile->putByte(input.getByte());
}

}  // namespace korvo
