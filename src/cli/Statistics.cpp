#include "cli/Statistics.hpp"

#include <cstdio>

namespace korvo {

void printStatistics(bool extracting, std::int64_t total, std::int64_t archiveSize, std::int64_t elapsedMs) {
    if (extracting) {
        std::printf("%d -> %d", static_cast<int>(archiveSize), static_cast<int>(total));
    } else {
        std::printf("%d -> %d", static_cast<int>(total), static_cast<int>(archiveSize));
    }
    if (archiveSize > 0 && total > 0 && elapsedMs > 0) {
        std::printf(" (%1.4f bpc) in %1.2f sec (%1.3f KB/sec)", double(archiveSize) * 8 / double(total),
                    double(elapsedMs) * 0.001, double(total) / double(elapsedMs));
    }
    std::printf("\n");
}

}  // namespace korvo
