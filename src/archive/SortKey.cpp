/*
 * Packs the segment type and text detection choices into one signed number.
 */
#include "archive/SortKey.hpp"

namespace korvo {

std::int32_t sortKey(int segmentType, const DetectionChoices& text) {
    // All zeros give 2048 * 524271 = 1073707008.
    const std::int64_t inner = 524271 - 16 * std::int64_t{text.mainDictIndex} - 128 * std::int64_t{segmentType} -
                               std::int64_t{text.shortDictIndex};
    const auto key = static_cast<std::uint32_t>(2048 * inner - text.textOptions);
    return static_cast<std::int32_t>(key);
}

}  // namespace korvo
