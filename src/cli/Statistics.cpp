#include "cli/Statistics.hpp"

#include <cstdio>

namespace korvo {

void printStatistics(bool extracting, std::int64_t total, std::int64_t archiveSize, std::int64_t elapsedMs) {
    // An archive of incompressible files near the 2 GB limit is larger than
    // 2^31 bytes: the figures are printed in full, never wrapped to negative.
    const long long in = extracting ? archiveSize : total;
    const long long out = extracting ? total : archiveSize;
    std::printf("%lld -> %lld", in, out);
    if (archiveSize > 0 && total > 0 && elapsedMs > 0) {
        std::printf(" (%1.4f bpc) in %1.2f sec (%1.3f KB/sec)", double(archiveSize) * 8 / double(total),
                    double(elapsedMs) * 0.001, double(total) / double(elapsedMs));
    }
    std::printf("\n");
}

}  // namespace korvo
