// sortKey: the ordering key of a file of a new archive. Files are stored in
// ascending key order, equal keys in the order their names were given; the
// larger the segment type, the dictionary indices and the option word, the
// earlier the file comes.
#pragma once

#include <cstdint>

namespace korvo {

// The choices of the most recent text detection of the run (each index -1
// when none was chosen; all 0 before the first detection).
struct DetectionChoices {
    int mainDictIndex;
    int shortDictIndex;
    int textOptions;
};

// 2048 * (524271 - 16 * main - 128 * type - short) - options, wrapped to
// signed 32 bits.
std::int32_t sortKey(int segmentType, const DetectionChoices& text);

}  // namespace korvo
