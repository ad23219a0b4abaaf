#include "archive/SortKey.hpp"

namespace korvo {

namespace {

// The weights of the key's parts: the segment type counts most, then the
// main dictionary, then the short one; the option word ranks files whose
// other choices are equal.
constexpr std::int64_t kKeyBase = 524271;
constexpr std::int64_t kMainDictionaryWeight = 16;
constexpr std::int64_t kSegmentTypeWeight = 128;
constexpr std::int64_t kChoicesWeight = 2048;

}  // namespace

std::int32_t sortKey(int segmentType, const DetectionChoices& text) {
    const std::int64_t choices = kKeyBase - kMainDictionaryWeight * text.mainDictIndex -
                                 kSegmentTypeWeight * segmentType - std::int64_t{text.shortDictIndex};
    const auto key = static_cast<std::uint32_t>(kChoicesWeight * choices - text.textOptions);
    return static_cast<std::int32_t>(key);
}

}  // namespace korvo
