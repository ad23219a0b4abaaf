#include "model/RecordModel.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/CodingHarness.hpp"

namespace korvo {
namespace {

using Driver = testing::ModelDriver<RecordModel>;

// Records of `length` distinct byte values 'A', 'B', ...
std::vector<std::uint8_t> records(int length, int count) {
    std::vector<std::uint8_t> data;
    for (int r = 0; r < count; ++r)
        for (int k = 0; k < length; ++k) data.push_back(static_cast<std::uint8_t>('A' + k));
    return data;
}

struct LengthCase {
    int length;
    int firstConfirmation;  // index of the byte that first confirms the length
};

class RecordLengthDetection : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RecordLengthDetection, SwitchesAtTheSixteenthConfirmation) {
    const LengthCase c = GetParam();
    Driver d;
    EXPECT_EQ(d.model->recordLength(), 2);
    const std::vector<std::uint8_t> data = records(c.length, 20);
    const int switchAt = c.firstConfirmation + 15;
    for (int i = 0; i < static_cast<int>(data.size()); ++i) {
        d.byte(data[static_cast<std::size_t>(i)]);
        if (i < c.firstConfirmation) {
            ASSERT_EQ(d.model->hits(1) + d.model->hits(2), 0) << "byte " << i;
        } else if (i == c.firstConfirmation) {
            EXPECT_EQ(d.model->candidate(1), c.length);
            EXPECT_EQ(d.model->hits(1), 1);
        }
        if (i < switchAt) {
            ASSERT_EQ(d.model->recordLength(), 2) << "byte " << i;
        } else if (i == switchAt) {
            EXPECT_EQ(d.model->recordLength(), c.length);
            EXPECT_EQ(d.model->hits(1), 0);
            EXPECT_EQ(d.model->hits(2), 0);
        }
    }
    EXPECT_EQ(d.model->recordLength(), c.length);
    // The contexts now describe the record: the byte one record back, and
    // the position inside the record.
    const auto r = static_cast<std::uint32_t>(c.length);
    const auto k = static_cast<std::uint32_t>(d.state.position) % r;
    EXPECT_EQ(d.model->context(2), (static_cast<std::uint32_t>(d.state.byteBack(1)) << 8) | d.state.byteBack(r));
    EXPECT_EQ(d.model->context(6), (r << 12) | k);
}

// Short lengths also need the byte five and six periods back (seven
// occurrences); lengths above 15 only the four equal gaps. The positions of a
// value not yet seen are 0, so the last byte of the first record, at position
// d - 1 (stored as d), already closes a gap of d to that 0: it confirms at
// its fourth occurrence.
INSTANTIATE_TEST_SUITE_P(Lengths, RecordLengthDetection,
                         ::testing::Values(LengthCase{12, 72}, LengthCase{3, 18}, LengthCase{20, 79},
                                           LengthCase{16, 63}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.length); });

TEST(RecordModel, RepeatedByteNeverConfirms) {
    Driver d;
    for (int i = 0; i < 500; ++i) d.byte('z');
    EXPECT_EQ(d.model->hits(1) + d.model->hits(2), 0);
    EXPECT_EQ(d.model->recordLength(), 2);
}

TEST(RecordModel, SecondCandidateTakesOverWhenTheFirstLeads) {
    // Twenty confirmations of 12, then a stream of 20-byte records: 20 becomes
    // candidate 2 (candidate 1 has more hits) and wins after 16 hits.
    Driver d;
    d.bytes(records(12, 20));
    ASSERT_EQ(d.model->recordLength(), 12);
    ASSERT_GT(d.model->hits(1), 0);
    std::vector<std::uint8_t> other;
    for (int r = 0; r < 10; ++r)
        for (int k = 0; k < 20; ++k) other.push_back(static_cast<std::uint8_t>('a' + k));
    d.bytes(other);
    EXPECT_EQ(d.model->recordLength(), 20);
    EXPECT_EQ(d.model->candidate(2), 20);
}

TEST(RecordModel, DistanceContextSaturates) {
    Driver d;
    for (int i = 0; i < 300; ++i) d.byte(i & 1 ? 'x' : 'y');
    d.byte('Q');  // never seen before: its distance is the whole position
    EXPECT_EQ(d.model->context(0), (static_cast<std::uint32_t>('Q') << 8) | 255u);
    d.byte('x');  // last seen two bytes back
    EXPECT_EQ(d.model->context(0), (static_cast<std::uint32_t>('x') << 8) | 2u);
}

TEST(RecordModel, AddsSevenContexts) {
    Driver d;
    d.byte(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bit(0), 42);
}

}  // namespace
}  // namespace korvo
