// The statistics line that ends every run: "IN -> OUT", then, when time was
// measured, the bits per character, the seconds and the speed.
#pragma once

#include <cstdint>

namespace korvo {

// `total` is the sum of the stored files' sizes, `archiveSize` the
// archive's; a new archive prints "total -> archive", an existing one
// "archive -> total".
void printStatistics(bool extracting, std::int64_t total, std::int64_t archiveSize, std::int64_t elapsedMs);

}  // namespace korvo
