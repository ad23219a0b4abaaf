// The bit-history state machine and the StateMap that turns its states into
// probabilities: the pinned transition table and what any such table must do,
// telling transitions, the initial entries and the limits of learning.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/ModelMemory.hpp"
#include "model/StateMap.hpp"
#include "model/StateTable.hpp"

namespace korvo {
namespace {

constexpr std::uint32_t kRowsDigest = 2667780930u;

// The table is part of the format: any change to one of its 1024 bytes
// changes this digest (FNV-1a over the rows: next on 0, next on 1, zero
// count, one count).
TEST(StateTable, RowsArePinned) {
    std::uint32_t h = 2166136261u;
    for (int s = 0; s < 256; ++s) {
        for (int v : {nextState(s, 0), nextState(s, 1), zeroCount(s), oneCount(s)}) {
            h ^= static_cast<std::uint32_t>(v);
            h *= 16777619u;
        }
    }
    EXPECT_EQ(h, kRowsDigest);
}

// What the machine must do whatever its rows: a history that has just seen a
// bit counts at least one of that bit, and only the empty state counts none.
TEST(StateTable, EveryStepCountsTheBitJustSeen) {
    for (int s = 0; s < 253; ++s) {
        EXPECT_GE(zeroCount(nextState(s, 0)), 1) << s;
        EXPECT_GE(oneCount(nextState(s, 1)), 1) << s;
        EXPECT_EQ(zeroCount(s) + oneCount(s) == 0, s == 0) << s;
    }
}

TEST(StateTable, TellingTransitions) {
    EXPECT_EQ(nextState(0, 0), 1);
    EXPECT_EQ(nextState(0, 1), 2);
    int s = 0;
    for (int i = 0; i < 4; ++i) s = nextState(s, 1);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(zeroCount(30), 0);
    EXPECT_EQ(oneCount(30), 4);
    EXPECT_EQ(nextState(41, 1), 43);
    EXPECT_EQ(zeroCount(43), 5);
    EXPECT_EQ(oneCount(43), 1);
    EXPECT_EQ(nextState(83, 1), 69);
    EXPECT_EQ(zeroCount(69), 7);
    EXPECT_EQ(oneCount(69), 1);
}

TEST(StateTable, UnreachedStatesAndCountLimits) {
    bool reached[256] = {};
    for (int s = 0; s < 253; ++s) {
        reached[nextState(s, 0)] = reached[nextState(s, 1)] = true;
        EXPECT_LE(zeroCount(s), 41);
        EXPECT_LE(oneCount(s), 41);
    }
    for (int s = 253; s < 256; ++s) {
        EXPECT_FALSE(reached[s]) << s;
        EXPECT_EQ(nextState(s, 0) + nextState(s, 1) + zeroCount(s) + oneCount(s), 0) << s;
    }
}

TEST(StateMap, InitialEntries) {
    ModelMemory memory;
    StateMap map(memory);
    const std::pair<int, int> cases[] = {{0, 32768}, {1, 504},    {2, 65031},  {3, 254},  {4, 32768},
                                         {252, 65523}, {253, 32768}, {254, 32768}, {255, 32768}};
    for (auto [s, entry] : cases) EXPECT_EQ(map.entry(s), entry) << s;
    for (int s = 0; s < 256; ++s) {
        EXPECT_GE(map.entry(s), 12) << s;
        EXPECT_LE(map.entry(s), 65523) << s;
    }
}

TEST(StateMap, FreshMapPredictsTheEntryShiftedByFour) {
    ModelMemory memory;
    // 32768 >> 4 is 2048 for the empty state (a worked figure of 2047 for it
    // does not follow from the entry).
    StateMap map(memory);
    EXPECT_EQ(map.predict(0), 2048);
    EXPECT_EQ(map.predict(1), 504 >> 4);
    EXPECT_EQ(map.predict(2), 65031 >> 4);
}

TEST(StateMap, BooksItsEntries) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    {
        StateMap map(memory);
        EXPECT_EQ(memory.account.current(), before + 512);
    }
    EXPECT_EQ(memory.account.current(), before);
}

TEST(StateMap, UpdateMovesTheLastPredictedEntryOnly) {
    ModelMemory memory;
    StateMap map(memory);
    map.predict(4);
    map.update(1);
    // d = ((1 << 16) - 32768 + 128) >> 8 = 128
    EXPECT_EQ(map.entry(4), 32768 + 128);
    EXPECT_EQ(map.entry(0), 32768);
    map.update(0);  // still state 4: d = (0 - 32896 + 128) >> 8 = -128
    EXPECT_EQ(map.entry(4), 32768);
}

TEST(StateMap, LearnedIsTheRoundedStepTowardsTheTarget) {
    // The shift-free form against the step it stands for, on every entry.
    for (int y = 0; y < 2; ++y) {
        const int target = (y << 16) + 128;
        for (int t = 0; t < 65536; ++t)
            ASSERT_EQ(StateMap::learned(static_cast<std::uint32_t>(t), y), t + ((target - t) >> 8)) << "t " << t << " y " << y;
    }
}

TEST(StateMap, LearningStopsAt65409And128) {
    ModelMemory memory;
    StateMap map(memory);
    map.predict(0);
    int previous = map.entry(0);
    for (int i = 0; i < 5000; ++i) {
        map.update(1);
        ASSERT_GE(map.entry(0), previous);
        previous = map.entry(0);
    }
    EXPECT_EQ(map.entry(0), 65409);
    map.update(1);
    EXPECT_EQ(map.entry(0), 65409);
    EXPECT_EQ(map.predict(0), 65409 >> 4);
    for (int i = 0; i < 5000; ++i) {
        map.update(0);
        ASSERT_LE(map.entry(0), previous);
        previous = map.entry(0);
    }
    EXPECT_EQ(map.entry(0), 128);
    map.update(0);
    EXPECT_EQ(map.entry(0), 128);
}

TEST(StateMap, EntriesOutsideTheLimitsStayWhereTheyAre) {
    ModelMemory memory;
    StateMap map(memory);
    map.predict(252);  // 65523, above 65408
    map.update(1);
    EXPECT_EQ(map.entry(252), 65523);
    map.predict(3);  // 254
    for (int i = 0; i < 2000; ++i) map.update(0);
    EXPECT_EQ(map.entry(3), 128);
}

}  // namespace
}  // namespace korvo
