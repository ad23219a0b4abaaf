#include <gtest/gtest.h>

#include <cstdint>

#include "model/CodingHarness.hpp"
#include "model/ContextMap.hpp"
#include "model/IndirectModel.hpp"
#include "model/SparseModel.hpp"

namespace korvo {
namespace {

TEST(SparseModel, GappedAndSingleByteContexts) {
    testing::ModelDriver<SparseModel> d;
    for (int c = 1; c <= 8; ++c) d.byte(0x10 * c);  // b8 = 0x10 ... b1 = 0x80
    const SparseModel& m = *d.model;
    const std::uint32_t expected[16] = {
        0x00600080u, 0x50000080u, 0x4080u, 0x3080u, 0x00607000u, 0x50007000u, 0x3060u, 0x1050u,
        0x80u,       0x70u,       0x60u,   0x50u,   0x40u,       0x30u,       0x20u,   0x10u,
    };
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.context(i), expected[i]) << "context " << i;
}

TEST(SparseModel, EqualValuesInDifferentSlotsAreDifferentContexts) {
    // b5 = b6 gives contexts (3) and (4) the same value; the map's index in
    // the finalised hash still tells them apart.
    testing::ModelDriver<SparseModel> d;
    d.bytes("\x07\x07\x01\x02\x03\x04");
    EXPECT_EQ(d.model->context(2), d.model->context(3));
    EXPECT_NE(ContextMap::finalise(d.model->context(2), 2), ContextMap::finalise(d.model->context(3), 3));
}

TEST(SparseModel, AddsSixteenContexts) {
    testing::ModelDriver<SparseModel> d;
    d.byte(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bit(1), 96);
}

TEST(IndirectModel, FollowersOfTheLastByte) {
    testing::ModelDriver<IndirectModel> d;
    const int x = 'x', y = 'y';
    d.bytes("xyx");
    // x was followed by y once.
    EXPECT_EQ(d.model->follow1(x), static_cast<std::uint32_t>(y));
    EXPECT_EQ(d.model->context(0), static_cast<std::uint32_t>((y << 8) | x));
    d.bytes("y");
    EXPECT_EQ(d.model->follow1(x), static_cast<std::uint32_t>((y << 8) | y));
    EXPECT_EQ(d.model->follow1(y), static_cast<std::uint32_t>(x));
    // t = y | follow1[y] << 8 = y, x.
    EXPECT_EQ(d.model->context(0), static_cast<std::uint32_t>((x << 8) | y));
    // Four followers fill the word; a fifth pushes out the oldest.
    d.bytes("xaxbxc");
    EXPECT_EQ(d.model->follow1(x), (static_cast<std::uint32_t>(y) << 24) | ('a' << 16) | ('b' << 8) | 'c');
    d.bytes("xd");
    EXPECT_EQ(d.model->follow1(x), (static_cast<std::uint32_t>('a') << 24) | ('b' << 16) | ('c' << 8) | 'd');
}

TEST(IndirectModel, PairFollowersKeepTwo) {
    testing::ModelDriver<IndirectModel> d;
    const int pair = ('p' << 8) | 'q';
    d.bytes("pq1");
    EXPECT_EQ(d.model->follow2(pair), '1');
    d.bytes("pq2");
    EXPECT_EQ(d.model->follow2(pair), ('1' << 8) | '2');
    d.bytes("pq");
    // Just after the pair: u = pair | followers << 16.
    EXPECT_EQ(d.model->context(4), (static_cast<std::uint32_t>(('1' << 8) | '2') << 16) | pair);
    EXPECT_EQ(d.model->context(3), (static_cast<std::uint32_t>('2') << 16) | pair);
    d.bytes("3");
    EXPECT_EQ(d.model->follow2(pair), ('2' << 8) | '3');
}

TEST(IndirectModel, AddsFiveContexts) {
    testing::ModelDriver<IndirectModel> d;
    d.byte(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bit(0), 30);
}

}  // namespace
}  // namespace korvo
