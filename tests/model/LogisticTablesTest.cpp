// The fixed conversions between probabilities and logits, the scaled
// logarithm, hashCombine and the lagged random generator: telling values
// and the properties every model relies on.
#include <gtest/gtest.h>

#include "model/HashCombine.hpp"
#include "model/LaggedRandom.hpp"
#include "model/Logistic.hpp"

namespace korvo {
namespace {

// The curve sits one below the middle: logit 0 gives 2047, not 2048. Logits -2047 to 2047 stay
// within 1 to 4094, and only values outside them give 0 or 4095.
TEST(Logistic, TellingValues) {
    const std::pair<int, int> cases[] = {{0, 2047},     {1, 2051},     {-1, 2043},   {-2047, 1},   {2047, 4094},
                                         {2048, 4095},  {-2048, 0},    {100000, 4095}, {-100000, 0}, {128, 2549},
                                         {-128, 1546},  {-1920, 2},    {1920, 4093}};
    for (auto [x, p] : cases) EXPECT_EQ(logistic(x), p) << x;
}

TEST(Logistic, IsMonotoneAndReachesTheEndsOnlyOutside) {
    for (int x = -2048; x < 2048; ++x) EXPECT_LE(logistic(x), logistic(x + 1)) << x;
    for (int x = -2047; x <= 2047; ++x) {
        EXPECT_GT(logistic(x), 0) << x;
        EXPECT_LT(logistic(x), 4095) << x;
    }
}

// 0 and 1 share logit -2047, and 2048 already needs logit 1 because logistic(0) is only 2047. At
// the top, 4095 gives 2047 although logistic(2047) is 4094.
TEST(Logit, TellingValues) {
    const std::pair<int, int> cases[] = {{0, -2047}, {1, -2047}, {2, -1984}, {2047, 0},
                                         {2048, 1},  {4000, 963}, {4094, 1984}, {4095, 2047}};
    for (auto [p, x] : cases) EXPECT_EQ(logit(p), x) << p;
}

TEST(Logit, IsTheSmallestLogitReachingTheProbability) {
    EXPECT_EQ(logit(logistic(0)), 0);
    EXPECT_EQ(logit(logistic(1)), 1);
    for (int p = 0; p <= 4094; ++p) {
        // Starting at -2047 makes probability 0 give that end. The search stops by 2047, since
        // logistic(2047) = 4094 is the largest p tried; 4095 would run on to 2048.
        int smallest = -2047;
        while (logistic(smallest) < p) ++smallest;
        ASSERT_EQ(logit(p), smallest) << p;
        ASSERT_GE(logistic(logit(p)), p) << p;
    }
}

// The values are 16 times the base-2 logarithm, rounded down: 16 * log2(3) = 25.36 gives 25. 0 has
// no logarithm and gives 0, like 1.
TEST(ScaledLog2, TellingValues) {
    const std::pair<int, int> cases[] = {{0, 0},    {1, 0},    {2, 16},    {3, 25},    {4, 32},    {5, 37},
                                         {8, 48},   {100, 106}, {255, 127}, {256, 128}, {1000, 159}, {4096, 192},
                                         {65535, 255}};
    for (auto [n, v] : cases) EXPECT_EQ(scaledLog2(n), v) << n;
}

TEST(ScaledLog2, IsMonotone) {
    for (int n = 0; n < 65535; ++n) ASSERT_LE(scaledLog2(n), scaledLog2(n + 1)) << n;
}

// Leaving out an argument equals passing 0xFFFFFFFF, so a real value of all ones hashes like an
// absent one.
TEST(HashCombine, AbsentValuesAreAllOnes) {
    const std::uint32_t all = 0xFFFFFFFFu;
    for (std::uint32_t a : {0u, 1u, 0x41u, 0xDEADBEEFu}) {
        for (std::uint32_t b : {0u, 2u, 0x80000000u}) {
            EXPECT_EQ(hashCombine(a, b), hashCombine(a, b, all, all, all));
            EXPECT_EQ(hashCombine(a, b, 7u), hashCombine(a, b, 7u, all, all));
        }
    }
}

TEST(HashCombine, TellingValues) {
    EXPECT_EQ(hashCombine(1, 2), 0x0a36d7e9u);
    EXPECT_EQ(hashCombine(0, 0), 0xf9cc97beu);
    EXPECT_EQ(hashCombine(0x41, 0x42, 0x43), 0x3dc355adu);
    EXPECT_EQ(hashCombine(1, 2, 3, 4, 5), 0x49cd3ec4u);
}

TEST(LaggedRandom, SeedingAndFirstDraws) {
    LaggedRandom random;
    EXPECT_EQ(random.word(0), 123456789u);
    EXPECT_EQ(random.word(1), 987654321u);
    EXPECT_EQ(random.word(2), 2451732073u);
    EXPECT_EQ(random.word(10), 2299900032u);
    EXPECT_EQ(random.word(41), 427305520u);
    // Draw 1 combines words (1 - 24) & 63 = 41 and (1 + 9) & 63 = 10.
    const std::uint32_t expectedFirst = random.word(41) ^ random.word(10);
    EXPECT_EQ(random.next(), expectedFirst);
    EXPECT_EQ(random.word(1), expectedFirst) << "the first draw is stored into word 1";
    EXPECT_EQ(expectedFirst, 2423102128u);
    EXPECT_EQ(random.next(), 4176306563u);  // word 42 XOR word 11, into word 2
}

TEST(LaggedRandom, EveryDrawIsTheXorOfTheLaggedWords) {
    LaggedRandom random, shadow;
    std::uint32_t words[64];
    for (int i = 0; i < 64; ++i) words[i] = shadow.word(i);
    for (std::uint32_t k = 1; k <= 1000; ++k) {
        // k is unsigned, so k - 24 wraps for small k and the mask still finds the right word.
        // After 64 draws no seed word is left, and the draws feed on each other.
        words[k & 63] = words[(k - 24) & 63] ^ words[(k + 9) & 63];
        ASSERT_EQ(random.next(), words[k & 63]) << k;
    }
}

}  // namespace
}  // namespace korvo
