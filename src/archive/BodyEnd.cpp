/*
 * Derives the end of the body from the read position, corrected at nonzero levels for the
 * decoder's reading ahead.
 */
#include "archive/BodyEnd.hpp"

namespace korvo {

std::int64_t trailingBytes(File& archive, const EntryCoder& coder) {
    const std::int64_t unread = archive.size() - archive.tell();
    if (coder.level() == 0) return unread;
    return unread + kReadsPastIntactEnd - coder.bytesPastEnd();
}

std::int64_t bodyEnd(File& archive, const EntryCoder& coder) {
    // With the position at 100 and one byte read past the end, the body ends at 100 - (3 - 1) =
    // 98. This plus trailingBytes equals the archive's size.
    return archive.tell() - (coder.level() == 0 ? 0 : kReadsPastIntactEnd - coder.bytesPastEnd());
}

}  // namespace korvo
