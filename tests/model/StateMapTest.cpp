// The bit-history state machine and the StateMap that turns its states into
// probabilities: the complete transition table, telling transitions, the
// initial entries and the limits of learning.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/MemoryAccount.hpp"
#include "model/StateMap.hpp"
#include "model/StateTable.hpp"

namespace korvo {
namespace {

// Every row: next state on 0, next state on 1, zero count, one count.
const int kRows[256][4] = {
    {1, 2, 0, 0}, {3, 5, 1, 0}, {4, 6, 0, 1}, {7, 10, 2, 0}, {8, 12, 1, 1}, {9, 13, 1, 1}, {11, 14, 0, 2}, {15, 19, 3, 0},
    {16, 23, 2, 1}, {17, 24, 2, 1}, {18, 25, 2, 1}, {20, 27, 1, 2}, {21, 28, 1, 2}, {22, 29, 1, 2}, {26, 30, 0, 3}, {31, 33, 4, 0},
    {32, 35, 3, 1}, {32, 35, 3, 1}, {32, 35, 3, 1}, {32, 35, 3, 1}, {34, 37, 2, 2}, {34, 37, 2, 2}, {34, 37, 2, 2}, {34, 37, 2, 2},
    {34, 37, 2, 2}, {34, 37, 2, 2}, {36, 39, 1, 3}, {36, 39, 1, 3}, {36, 39, 1, 3}, {36, 39, 1, 3}, {38, 40, 0, 4}, {41, 43, 5, 0},
    {42, 45, 4, 1}, {42, 45, 4, 1}, {44, 47, 3, 2}, {44, 47, 3, 2}, {46, 49, 2, 3}, {46, 49, 2, 3}, {48, 51, 1, 4}, {48, 51, 1, 4},
    {50, 52, 0, 5}, {53, 43, 6, 0}, {54, 57, 5, 1}, {54, 57, 5, 1}, {56, 59, 4, 2}, {56, 59, 4, 2}, {58, 61, 3, 3}, {58, 61, 3, 3},
    {60, 63, 2, 4}, {60, 63, 2, 4}, {62, 65, 1, 5}, {62, 65, 1, 5}, {50, 66, 0, 6}, {67, 55, 7, 0}, {68, 57, 6, 1}, {68, 57, 6, 1},
    {70, 73, 5, 2}, {70, 73, 5, 2}, {72, 75, 4, 3}, {72, 75, 4, 3}, {74, 77, 3, 4}, {74, 77, 3, 4}, {76, 79, 2, 5}, {76, 79, 2, 5},
    {62, 81, 1, 6}, {62, 81, 1, 6}, {64, 82, 0, 7}, {83, 69, 8, 0}, {84, 71, 7, 1}, {84, 71, 7, 1}, {86, 73, 6, 2}, {86, 73, 6, 2},
    {44, 59, 5, 3}, {44, 59, 5, 3}, {58, 61, 4, 4}, {58, 61, 4, 4}, {60, 49, 3, 5}, {60, 49, 3, 5}, {76, 89, 2, 6}, {76, 89, 2, 6},
    {78, 91, 1, 7}, {78, 91, 1, 7}, {80, 92, 0, 8}, {93, 69, 9, 0}, {94, 87, 8, 1}, {94, 87, 8, 1}, {96, 45, 7, 2}, {96, 45, 7, 2},
    {48, 99, 2, 7}, {48, 99, 2, 7}, {88, 101, 1, 8}, {88, 101, 1, 8}, {80, 102, 0, 9}, {103, 69, 10, 0}, {104, 87, 9, 1}, {104, 87, 9, 1},
    {106, 57, 8, 2}, {106, 57, 8, 2}, {62, 109, 2, 8}, {62, 109, 2, 8}, {88, 111, 1, 9}, {88, 111, 1, 9}, {80, 112, 0, 10}, {113, 85, 11, 0},
    {114, 87, 10, 1}, {114, 87, 10, 1}, {116, 57, 9, 2}, {116, 57, 9, 2}, {62, 119, 2, 9}, {62, 119, 2, 9}, {88, 121, 1, 10}, {88, 121, 1, 10},
    {90, 122, 0, 11}, {123, 85, 12, 0}, {124, 97, 11, 1}, {124, 97, 11, 1}, {126, 57, 10, 2}, {126, 57, 10, 2}, {62, 129, 2, 10}, {62, 129, 2, 10},
    {98, 131, 1, 11}, {98, 131, 1, 11}, {90, 132, 0, 12}, {133, 85, 13, 0}, {134, 97, 12, 1}, {134, 97, 12, 1}, {136, 57, 11, 2}, {136, 57, 11, 2},
    {62, 139, 2, 11}, {62, 139, 2, 11}, {98, 141, 1, 12}, {98, 141, 1, 12}, {90, 142, 0, 13}, {143, 95, 14, 0}, {144, 97, 13, 1}, {144, 97, 13, 1},
    {68, 57, 12, 2}, {68, 57, 12, 2}, {62, 81, 2, 12}, {62, 81, 2, 12}, {98, 147, 1, 13}, {98, 147, 1, 13}, {100, 148, 0, 14}, {149, 95, 15, 0},
    {150, 107, 14, 1}, {150, 107, 14, 1}, {108, 151, 1, 14}, {108, 151, 1, 14}, {100, 152, 0, 15}, {153, 95, 16, 0}, {154, 107, 15, 1}, {108, 155, 1, 15},
    {100, 156, 0, 16}, {157, 95, 17, 0}, {158, 107, 16, 1}, {108, 159, 1, 16}, {100, 160, 0, 17}, {161, 105, 18, 0}, {162, 107, 17, 1}, {108, 163, 1, 17},
    {110, 164, 0, 18}, {165, 105, 19, 0}, {166, 117, 18, 1}, {118, 167, 1, 18}, {110, 168, 0, 19}, {169, 105, 20, 0}, {170, 117, 19, 1}, {118, 171, 1, 19},
    {110, 172, 0, 20}, {173, 105, 21, 0}, {174, 117, 20, 1}, {118, 175, 1, 20}, {110, 176, 0, 21}, {177, 105, 22, 0}, {178, 117, 21, 1}, {118, 179, 1, 21},
    {110, 180, 0, 22}, {181, 115, 23, 0}, {182, 117, 22, 1}, {118, 183, 1, 22}, {120, 184, 0, 23}, {185, 115, 24, 0}, {186, 127, 23, 1}, {128, 187, 1, 23},
    {120, 188, 0, 24}, {189, 115, 25, 0}, {190, 127, 24, 1}, {128, 191, 1, 24}, {120, 192, 0, 25}, {193, 115, 26, 0}, {194, 127, 25, 1}, {128, 195, 1, 25},
    {120, 196, 0, 26}, {197, 115, 27, 0}, {198, 127, 26, 1}, {128, 199, 1, 26}, {120, 200, 0, 27}, {201, 115, 28, 0}, {202, 127, 27, 1}, {128, 203, 1, 27},
    {120, 204, 0, 28}, {205, 115, 29, 0}, {206, 127, 28, 1}, {128, 207, 1, 28}, {120, 208, 0, 29}, {209, 125, 30, 0}, {210, 127, 29, 1}, {128, 211, 1, 29},
    {130, 212, 0, 30}, {213, 125, 31, 0}, {214, 137, 30, 1}, {138, 215, 1, 30}, {130, 216, 0, 31}, {217, 125, 32, 0}, {218, 137, 31, 1}, {138, 219, 1, 31},
    {130, 220, 0, 32}, {221, 125, 33, 0}, {222, 137, 32, 1}, {138, 223, 1, 32}, {130, 224, 0, 33}, {225, 125, 34, 0}, {226, 137, 33, 1}, {138, 227, 1, 33},
    {130, 228, 0, 34}, {229, 125, 35, 0}, {230, 137, 34, 1}, {138, 231, 1, 34}, {130, 232, 0, 35}, {233, 125, 36, 0}, {234, 137, 35, 1}, {138, 235, 1, 35},
    {130, 236, 0, 36}, {237, 125, 37, 0}, {238, 137, 36, 1}, {138, 239, 1, 36}, {130, 240, 0, 37}, {241, 125, 38, 0}, {242, 137, 37, 1}, {138, 243, 1, 37},
    {130, 244, 0, 38}, {245, 135, 39, 0}, {246, 137, 38, 1}, {138, 247, 1, 38}, {140, 248, 0, 39}, {249, 135, 40, 0}, {250, 69, 39, 1}, {80, 251, 1, 39},
    {140, 252, 0, 40}, {249, 135, 41, 0}, {250, 69, 40, 1}, {80, 251, 1, 40}, {140, 252, 0, 41}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
};

TEST(StateTable, EveryRowIsTheFormatsRow) {
    for (int s = 0; s < 256; ++s) {
        EXPECT_EQ(nextState(s, 0), kRows[s][0]) << s;
        EXPECT_EQ(nextState(s, 1), kRows[s][1]) << s;
        EXPECT_EQ(zeroCount(s), kRows[s][2]) << s;
        EXPECT_EQ(oneCount(s), kRows[s][3]) << s;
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
    StateMap map;
    const std::pair<int, int> cases[] = {{0, 32768}, {1, 504},    {2, 65031},  {3, 254},  {4, 32768},
                                         {252, 65523}, {253, 32768}, {254, 32768}, {255, 32768}};
    for (auto [s, entry] : cases) EXPECT_EQ(map.entry(s), entry) << s;
    for (int s = 0; s < 256; ++s) {
        EXPECT_GE(map.entry(s), 12) << s;
        EXPECT_LE(map.entry(s), 65523) << s;
    }
}

TEST(StateMap, FreshMapPredictsTheEntryShiftedByFour) {
    // 32768 >> 4 is 2048 for the empty state (a worked figure of 2047 for it
    // does not follow from the entry).
    StateMap map;
    EXPECT_EQ(map.predict(0), 2048);
    EXPECT_EQ(map.predict(1), 504 >> 4);
    EXPECT_EQ(map.predict(2), 65031 >> 4);
}

TEST(StateMap, BooksItsEntries) {
    const std::int64_t before = MemoryAccount::current;
    {
        StateMap map;
        EXPECT_EQ(MemoryAccount::current, before + 512);
    }
    EXPECT_EQ(MemoryAccount::current, before);
}

TEST(StateMap, UpdateMovesTheLastPredictedEntryOnly) {
    StateMap map;
    map.predict(4);
    map.update(1);
    // d = ((1 << 16) - 32768 + 128) >> 8 = 128
    EXPECT_EQ(map.entry(4), 32768 + 128);
    EXPECT_EQ(map.entry(0), 32768);
    map.update(0);  // still state 4: d = (0 - 32896 + 128) >> 8 = -128
    EXPECT_EQ(map.entry(4), 32768);
}

TEST(StateMap, LearningStopsAt65409And128) {
    StateMap map;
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
    StateMap map;
    map.predict(252);  // 65523, above 65408
    map.update(1);
    EXPECT_EQ(map.entry(252), 65523);
    map.predict(3);  // 254
    for (int i = 0; i < 2000; ++i) map.update(0);
    EXPECT_EQ(map.entry(3), 128);
}

}  // namespace
}  // namespace korvo
