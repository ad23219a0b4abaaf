/*
 * Proves a transform reversible by decoding its stream next to the input, stopping at the first
 * byte that differs.
 */
#include "filters/Filter.hpp"

#include "filters/FilterReporter.hpp"
#include "model/CodingState.hpp"

namespace korvo {

bool Filter::verify(File& input, std::int32_t size, File& stream, std::int64_t written) {
    verifyFrom(stream);
    for (std::int32_t i = 0; i < size; ++i) {
        const int original = input.getByte();
        const int decoded = decode();
        if (original != decoded) {
            report.transformDiffers(state.segmentType, i, original, decoded);
            return false;
        }
    }
    // All bytes can match while part of the stream is left unread, so the count must agree too.
    if (bytesRead != written) {
        report.transformMisread(state.segmentType, bytesRead, written);
        return false;
    }
    return true;
}

}  // namespace korvo
