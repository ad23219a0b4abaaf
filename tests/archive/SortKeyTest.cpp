// The ordering key of a new archive's files: its value is part of every
// archive (it fixes the stored order), and its terms weigh as documented.
#include <gtest/gtest.h>

#include "archive/SortKey.hpp"

namespace korvo {
namespace {

TEST(SortKey, ValuesOfTheFormat) {
    // 2048 * 524271: no detection yet, an untransformed file.
    EXPECT_EQ(sortKey(0, {0, 0, 0}), 0x3FFF7800);
    // Text with no dictionary chosen (both indices -1) and options 5.
    EXPECT_EQ(sortKey(4, {-1, -1, 5}), 2048 * (524271 + 16 - 512 + 1) - 5);
}

TEST(SortKey, LargerTypeDictionaryAndOptionsComeFirst) {
    const DetectionChoices none{-1, -1, 0};
    EXPECT_LT(sortKey(4, none), sortKey(3, none));
    EXPECT_LT(sortKey(3, none), sortKey(2, none));
    EXPECT_LT(sortKey(2, none), sortKey(0, none));
    EXPECT_LT(sortKey(0, {0, -1, 1}), sortKey(0, {0, -1, 0}));
    EXPECT_LT(sortKey(0, {0, 1, 0}), sortKey(0, {0, 0, 0}));
    // A main dictionary index of 8 weighs as much as one type step; above
    // it, the dictionary outweighs the type.
    EXPECT_EQ(sortKey(3, {8, 0, 0}), sortKey(4, {0, 0, 0}));
    EXPECT_LT(sortKey(3, {9, 0, 0}), sortKey(4, {0, 0, 0}));
    // The option word never reaches the next short-dictionary step.
    EXPECT_LT(sortKey(0, {0, 1, 0}), sortKey(0, {0, 0, 2047}));
}

}  // namespace
}  // namespace korvo
