// The match model: its two inputs for matches of length 1, 2 and 32 or
// more, a mispredicted bit dropping the match while the reported length
// stays, the length limit, and candidates as old as the history buffer
// being ignored.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/CodingState.hpp"
#include "model/Logistic.hpp"
#include "model/MatchModel.hpp"
#include "model/Mixer.hpp"

namespace korvo {
namespace {

// Codes bytes through a CodingState at level 0 and calls the match model
// after every bit, as the predictor does.
class MatchRun {
public:
    MatchRun() : model(prepared()), mixer(state.memory, 8, 1, 1, 0) {}

    struct Step {
        int input0, input1, reported, length;
    };
    // Codes one byte. Step i is the model's view after bit 7 - i was coded;
    // the last one is the view at the next byte boundary.
    std::vector<Step> byte(int value) {
        std::vector<Step> steps;
        for (int i = 7; i >= 0; --i) {
            state.lastBit = (value >> i) & 1;
            state.advance();
            const int reported = model.mix(mixer);
            steps.push_back({mixer.inputs()[0], mixer.inputs()[1], reported, model.length()});
            EXPECT_EQ(mixer.inputCount(), 2);
            mixer.discard();
        }
        return steps;
    }
    // Codes the bytes; returns the view at the boundary after the last one.
    Step bytes(const std::vector<int>& values) {
        Step last{};
        for (int v : values) last = byte(v).back();
        return last;
    }

    CodingState state;
    MatchModel model;
    Mixer mixer;

private:
    CodingState& prepared() {
        state.level = 0;
        state.history.create(0);
        return state;
    }
};

TEST(MatchModel, NoMatchGivesZeroInputs) {
    MatchRun run;
    for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        for (const MatchRun::Step& step : run.byte(v)) {
            EXPECT_EQ(step.input0, 0);
            EXPECT_EQ(step.input1, 0);
            EXPECT_EQ(step.reported, 0);
        }
    }
}

// The hash (h * 7976 + byte + 1, 16 bits at level 0) moves every byte three
// bits further up per byte: raising the byte k + 1 back by one and the byte
// k back by 216 (216 + 7976 is a multiple of 8192) leaves it unchanged. Two
// contexts built so have equal hashes while only their last k - 1 bytes
// agree.
struct ShortMatchCase {
    std::vector<int> first, second;  // the two contexts, equal in hash
    int length;
    int input0, input1;  // for a predicted 1
};

void PrintTo(const ShortMatchCase& c, std::ostream* os) { *os << "length " << c.length; }

class ShortMatch : public ::testing::TestWithParam<ShortMatchCase> {};

TEST_P(ShortMatch, InputsFollowTheLength) {
    MatchRun run;
    const std::vector<int> older{1, 2, 3, 4};
    run.bytes(older);
    run.bytes(GetParam().first);
    run.bytes({0xA5, 0x90, 0x91, 0x92});  // 0xA5 follows the first context
    run.bytes(older);
    const MatchRun::Step at = run.bytes(GetParam().second);
    EXPECT_EQ(at.reported, GetParam().length);
    EXPECT_EQ(at.length, GetParam().length);
    EXPECT_EQ(at.input0, GetParam().input0);
    EXPECT_EQ(at.input1, GetParam().input1);
}

INSTANTIATE_TEST_SUITE_P(MatchModel, ShortMatch,
                         ::testing::Values(
                             // scaledLog2(1) << 2 = 0 and 1 << 6.
                             ShortMatchCase{{51, 230, 7}, {50, 14, 7}, 1, 0, 64},
                             // scaledLog2(2) << 2 = 64 and 2 << 6.
                             ShortMatchCase{{61, 240, 9, 7}, {60, 24, 9, 7}, 2, 64, 128}));

class LongMatch : public ::testing::Test {
protected:
    void SetUp() override {
        std::uint32_t r = 99;
        for (int i = 0; i < 40; ++i) {
            r = r * 1664525u + 1013904223u;
            block_.push_back(static_cast<int>(r >> 24));
        }
        run_.bytes(block_);
        run_.bytes({0x33, 0x70, 0x71});  // 0x33 follows the block
        at_ = run_.bytes(block_);
    }
    MatchRun run_;
    std::vector<int> block_;
    MatchRun::Step at_{};
};

TEST_F(LongMatch, LengthOf32OrMoreGivesFullConfidence) {
    ASSERT_EQ(at_.reported, 40);
    // 0x33 begins with a 0: both inputs negative.
    EXPECT_EQ(at_.input0, -(scaledLog2(40) << 2));
    EXPECT_EQ(at_.input1, -2048);
}

TEST_F(LongMatch, MispredictedBitDropsTheMatchButNotTheReportedLength) {
    // 0x35 = 0011 0101 against the predicted 0011 0011: bit 2 differs.
    const std::vector<MatchRun::Step> steps = run_.byte(0x35);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(steps[i].input1, 0) << i;
        EXPECT_EQ(steps[i].length, 40) << i;
    }
    for (int i = 5; i < 7; ++i) {
        EXPECT_EQ(steps[i].input0, 0) << i;
        EXPECT_EQ(steps[i].input1, 0) << i;
        EXPECT_EQ(steps[i].length, 0) << i;
        EXPECT_EQ(steps[i].reported, 40) << "the length found at the byte boundary stays for the byte";
    }
}

TEST(MatchModel, LengthStopsAt2047WhileTheReportedValueReaches2048) {
    MatchRun run;
    // Zeros match the zero-filled history at once, as far back as allowed.
    MatchRun::Step at = run.bytes(std::vector<int>(20, 0));
    EXPECT_EQ(at.reported, 2048);
    EXPECT_EQ(at.length, 2047);
    EXPECT_EQ(at.input0, -(scaledLog2(2047) << 2));
    EXPECT_EQ(at.input1, -2048);
}

TEST(MatchModel, CandidateAsOldAsTheHistoryIsIgnored) {
    MatchRun run;
    std::vector<int> block{0x81, 0x17, 0xC4, 0x5E, 0x2B, 0x99, 0x03, 0xEE, 0x6A, 0x4D};
    run.bytes(std::vector<int>(8, 0x55));
    const std::int32_t start = run.state.position;
    run.bytes(block);
    // Zeros up to exactly one history length after the block's start: there
    // the block's old bytes share their buffer cells with the new ones.
    while (run.state.position < start + static_cast<std::int32_t>(run.state.history.size())) run.byte(0);
    for (int v : block) {
        const MatchRun::Step at = run.byte(v).back();
        EXPECT_EQ(at.length, 0);
        EXPECT_EQ(at.input0, 0);
        EXPECT_EQ(at.input1, 0);
    }
}

}  // namespace
}  // namespace korvo
