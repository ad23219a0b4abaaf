// The predictor's own state: the first probability of a run, the order
// hashes, the segment countdown that follows type bytes and lengths, and the
// long-repetition path that leaves the general models untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/CodingState.hpp"
#include "model/Predictor.hpp"

namespace korvo {
namespace {

class PredictorRun {
public:
    explicit PredictorRun(int level = 1) : predictor(prepared(level)) {}

    void byte(int value) {
        for (int i = 7; i >= 0; --i) {
            state.lastBit = (value >> i) & 1;
            predictor.update();
            ASSERT_GE(predictor.p(), 0);
            ASSERT_LE(predictor.p(), 4095);
        }
    }
    void bytes(const std::vector<int>& values) {
        for (int v : values) byte(v);
    }

    CodingState state;
    Predictor predictor;

private:
    CodingState& prepared(int level) {
        state.level = level;
        state.history.create(level);
        return state;
    }
};

TEST(Predictor, FirstProbabilityIsOneHalf) {
    PredictorRun run;
    EXPECT_EQ(run.predictor.p(), 2048);
}

TEST(Predictor, OrderHashesOfTheLastBytes) {
    PredictorRun run;
    run.byte(0x41);
    EXPECT_EQ(run.predictor.orderHash(0), 0u);
    EXPECT_EQ(run.predictor.orderHash(1), 0x41u + 1);
    run.byte(0x07);
    EXPECT_EQ(run.predictor.orderHash(1), 0x07u + 1);
    EXPECT_EQ(run.predictor.orderHash(2), (0x41u + 1) * 257 + 0x07 + 1);
    run.byte(0xFF);
    EXPECT_EQ(run.predictor.orderHash(3), ((0x41u + 1) * 257 + 0x07 + 1) * 257 + 0xFF + 1);
}

TEST(Predictor, SegmentCountdownFollowsTypeAndLength) {
    PredictorRun run;
    run.byte(0x00);  // the type byte
    EXPECT_EQ(run.predictor.segmentCountdown(), -1);
    EXPECT_EQ(run.predictor.streamSegmentType(), 0);
    run.bytes({0x00, 0x00, 0x00});
    EXPECT_EQ(run.predictor.segmentCountdown(), -4);
    run.byte(0x10);  // the fifth byte completes the length 16
    EXPECT_EQ(run.predictor.segmentCountdown(), 16);
    for (int i = 6; i <= 21; ++i) run.byte(0x20 + i);
    EXPECT_EQ(run.predictor.segmentCountdown(), 0);
    EXPECT_EQ(run.predictor.streamSegmentType(), 0);
    run.byte(0x02);  // the 22nd byte is the next type byte
    EXPECT_EQ(run.predictor.streamSegmentType(), 2);
    run.bytes({0x00, 0x00, 0x01, 0x00});  // a length of 256, plus 8 for type 2
    EXPECT_EQ(run.predictor.segmentCountdown(), 264);
}

TEST(Predictor, LongRepetitionLeavesTheOrderHashesAlone) {
    PredictorRun run;
    std::vector<int> block;
    std::uint32_t r = 5;
    for (int i = 0; i < 700; ++i) {
        r = r * 1664525u + 1013904223u;
        block.push_back(static_cast<int>(r >> 24));
    }
    run.bytes(block);
    run.bytes({0x11, 0x22, 0x33});
    // In the repeat, the match grows by one per byte: up to a length of 400
    // the general path still runs and the order hashes follow the bytes.
    for (int i = 0; i < 300; ++i) run.byte(block[static_cast<std::size_t>(i)]);
    EXPECT_EQ(run.predictor.orderHash(1), static_cast<std::uint32_t>(block[299]) + 1);
    for (int i = 300; i < 450; ++i) run.byte(block[static_cast<std::size_t>(i)]);
    const std::uint32_t frozen = run.predictor.orderHash(1);
    EXPECT_NE(frozen, static_cast<std::uint32_t>(block[449]) + 1);
    for (int i = 450; i < 600; ++i) run.byte(block[static_cast<std::size_t>(i)]);
    EXPECT_EQ(run.predictor.orderHash(1), frozen);
    // The repeat ends: at the next byte boundary the general path resumes.
    run.bytes({0x99, 0x98});
    EXPECT_EQ(run.predictor.orderHash(1), 0x98u + 1);
    EXPECT_EQ(run.predictor.orderHash(2), (0x99u + 1) * 257 + 0x98 + 1);
    EXPECT_EQ(run.predictor.orderHash(3), (frozen * 257 + 0x99 + 1) * 257 + 0x98 + 1)
        << "bytes before the repetition combine with the bytes after it";
}

TEST(Predictor, IdenticalRunsPredictIdentically) {
    PredictorRun a, b;
    std::uint32_t r = 17;
    for (int i = 0; i < 3000; ++i) {
        r = r * 1664525u + 1013904223u;
        const int v = (i % 3 == 0) ? static_cast<int>(r >> 24) : "abcabd"[i % 6];
        for (int k = 7; k >= 0; --k) {
            a.state.lastBit = b.state.lastBit = (v >> k) & 1;
            a.predictor.update();
            b.predictor.update();
            ASSERT_EQ(a.predictor.p(), b.predictor.p()) << i;
        }
    }
}

}  // namespace
}  // namespace korvo
