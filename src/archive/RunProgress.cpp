#include "archive/RunProgress.hpp"

#include <algorithm>
#include <optional>

#include "archive/HeaderReader.hpp"

namespace korvo {

namespace {

// The sum of the entry sizes up to the end of the list.
std::int64_t sizesInHeader(File& archive, std::int64_t headerPosition) {
    const std::int64_t resume = archive.tell();
    archive.seek(headerPosition);
    std::int64_t total = 0;
    while (const std::optional<EntryLine> entry = readEntryLine(archive)) {
        if (entry->size < 0 || total + entry->size > INT32_MAX) break;
        total += entry->size;
    }
    archive.seek(resume);
    return total;
}

}  // namespace

RunProgress::RunProgress(BodyProgress& shown, File& archive, bool decoding, std::int64_t headerPosition)
    : shown_(shown), archive_(archive), decoding_(decoding), bodyStart_(archive.tell()) {
    if (decoding_) {
        archive.seekEnd();
        total_ = archive.tell() - bodyStart_;
        archive.seek(bodyStart_);
    } else {
        total_ = sizesInHeader(archive, headerPosition);
    }
}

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
    furthest_ = std::max(furthest_, std::min(position, size_));
    shown_.reached(before_ + furthest_, total_);
}

}  // namespace korvo
