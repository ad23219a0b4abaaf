// The adaptive probability map: its first outputs, which points a call
// trains, and the limits of its training.
#include <gtest/gtest.h>

#include "model/AdaptiveProbabilityMap.hpp"
#include "model/ModelMemory.hpp"

namespace korvo {
namespace {

TEST(AdaptiveProbabilityMap, FirstOutputsOfAFreshMap) {
    ModelMemory memory;
    for (int context : {0, 1, 255}) {
        AdaptiveProbabilityMap map(memory, 256);
        // (32752 * 127 + 40784 * 1) >> 11
        EXPECT_EQ(map.refine(2048, context, 8, 0), 2050) << context;
    }
    for (int context : {0, 17}) {
        AdaptiveProbabilityMap map(memory, 256);
        EXPECT_EQ(map.refine(2047, context, 8, 1), 2047) << context;  // logit 0: point 16 alone
    }
    AdaptiveProbabilityMap map(memory, 4);
    EXPECT_EQ(map.refine(0, 3, 8, 0), 0);
    EXPECT_EQ(map.refine(4095, 2, 8, 0), 4094);
}

TEST(AdaptiveProbabilityMap, BooksSixtySixBytesPerContext) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    {
        AdaptiveProbabilityMap map(memory, 1000);
        EXPECT_EQ(memory.account.current(), before + 66000);
    }
    EXPECT_EQ(memory.account.current(), before);
}

TEST(AdaptiveProbabilityMap, FirstCallTrainsTheFirstTwoPointsOfRowZero) {
    ModelMemory memory;
    AdaptiveProbabilityMap trained(memory, 8);
    trained.refine(2048, 5, 8, 1);  // trains row 0, points 0 and 1, with a 1
    // Points 0 and 1 of row 0 are now 0 + 65790/256 = 256 and 32 + 256 = 288;
    // a probability of 0 reads them with weights 127 and 1.
    EXPECT_EQ(trained.refine(0, 0, 8, 0), (256 * 127 + 288) >> 11);

    AdaptiveProbabilityMap untouched(memory, 8);
    untouched.refine(2048, 5, 8, 0);  // training with a 0 leaves 0 and 32 as they are
    EXPECT_EQ(untouched.refine(0, 0, 8, 0), 0);
    // Row 5 was not trained by the first call but by the second, with a 0:
    // points 16 and 17 became 32752 - 128 and 40784 - 160.
    EXPECT_EQ(untouched.refine(2048, 5, 8, 0), (32624 * 127 + 40624) >> 11);
}

TEST(AdaptiveProbabilityMap, EachCallTrainsThePointsOfThePreviousCall) {
    ModelMemory memory;
    AdaptiveProbabilityMap map(memory, 4);
    map.refine(2047, 2, 8, 0);   // uses point 16 of row 2
    map.refine(2047, 1, 8, 1);   // trains row 2's points 16 and 17 with a 1
    // Row 2, point 16: 32752 + ((65790 - 32752) >> 8) = 32881.
    EXPECT_EQ(map.refine(2047, 2, 8, 0), 32881 >> 4);
    // The call before trained row 1's point 16 with a 0: 32752 - 128.
    EXPECT_EQ(map.refine(2047, 1, 8, 0), 32624 >> 4);
}

TEST(AdaptiveProbabilityMap, TrainingStaysWithinSixteenBits) {
    ModelMemory memory;
    AdaptiveProbabilityMap map(memory, 2);
    int previous = map.refine(2047, 1, 8, 0);
    for (int i = 0; i < 3000; ++i) {
        const int out = map.refine(2047, 1, 8, 1);
        ASSERT_GE(out, previous) << i;
        previous = out;
    }
    EXPECT_EQ(previous, 65535 >> 4);
    EXPECT_EQ(map.refine(2047, 1, 8, 1), 4095);
    for (int i = 0; i < 3000; ++i) {
        const int out = map.refine(2047, 1, 8, 0);
        ASSERT_LE(out, previous) << i;
        previous = out;
    }
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(map.refine(2047, 1, 8, 0), 0);
}

}  // namespace
}  // namespace korvo
