// hashCombine: the hash of up to five small values used by several context
// computations; absent values count as 0xFFFFFFFF.
#pragma once

#include <cstdint>

namespace korvo {

constexpr std::uint32_t hashCombine(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3 = 0xFFFFFFFFu,
                                    std::uint32_t a4 = 0xFFFFFFFFu, std::uint32_t a5 = 0xFFFFFFFFu) {
    std::uint32_t h = a1 * 200002979u + a2 * 30005491u + a3 * 50004239u + a4 * 70004807u + a5 * 110002499u;
    return h ^ (h >> 9) ^ (a1 >> 2) ^ (a2 >> 3) ^ (a3 >> 4) ^ (a4 >> 5) ^ (a5 >> 6);
}

}  // namespace korvo
