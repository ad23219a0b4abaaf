/*
 * Turns filter positions into one run-wide figure, taken from the archive offset when decoding and
 * from entry sizes otherwise.
 */
#include "archive/RunProgress.hpp"

#include <algorithm>


namespace korvo {

RunProgress::RunProgress(BodyProgress& shown, File& archive, bool decoding, std::int64_t total)
    : shown_(shown), archive_(archive), decoding_(decoding), bodyStart_(archive.tell()), total_(total) {}

void RunProgress::entryStarted(std::int64_t before, std::int64_t size) {
    before_ = before;
    size_ = size;
    furthest_ = 0;
}

void RunProgress::position(std::int64_t position) {
    if (decoding_) {
        shown_.reached(archive_.tell() - bodyStart_, total_);
        return;
    }
    // Never moves back or passes the entry's size: with size 100, positions 40, 150, 70 give 40,
    // 100, 100.
    furthest_ = std::max(furthest_, std::min(position, size_));
    shown_.reached(before_ + furthest_, total_);
}

}  // namespace korvo
