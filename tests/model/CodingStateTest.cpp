// The shared coding state: its advance after every bit, the history ring
// and its wrap, and the ModelArray container with its memory booking.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ModelMemory.hpp"
#include "model/ModelArray.hpp"

namespace korvo {
namespace {

// Bits reach a CodingState in two steps: lastBit is set, then advance() folds it in, so the order
// matters. codeByte does this for eight bits, highest first, and the state tests compare the
// counters, the recent bytes and the ring with worked values; they create the history before
// coding anything. The ModelArray tests mostly read the memory account before, inside and after a
// scope, so a booking that is missing, doubled or not returned shows up as a difference.
void codeByte(CodingState& state, int byte) {
    for (int i = 7; i >= 0; --i) {
        state.lastBit = (byte >> i) & 1;
        state.advance();
    }
}

TEST(CodingState, AdvanceThroughOneByte) {
    CodingState state;
    state.history.create(0);
    // The partial byte starts at 1, and each bit is shifted in below that leading 1. For 0x41
    // (0100 0001) this gives 2, 5, 10 and so on up to 160; the eighth bit would make 321 = 256 +
    // 0x41, but by then the byte is complete and the value is back at 1.
    const int expectedPartial[8] = {2, 5, 10, 20, 40, 80, 160, 1};
    for (int i = 0; i < 8; ++i) {
        state.lastBit = (0x41 >> (7 - i)) & 1;
        state.advance();
        EXPECT_EQ(state.partialByte, expectedPartial[i]) << i;
        EXPECT_EQ(state.bitPosition, (i + 1) & 7) << i;
        // The position counts whole bytes, so it stays at 0 until the eighth bit.
        EXPECT_EQ(state.position, i == 7 ? 1 : 0) << i;
    }
    EXPECT_EQ(state.byteBack(1), 0x41);
    EXPECT_EQ(state.lastBytes, 0x00000041u);
    EXPECT_EQ(state.partialByte, 1);
    EXPECT_EQ(state.bitPosition, 0);
}

TEST(CodingState, LastBytesKeepsTheNewestFour) {
    CodingState state;
    state.history.create(0);
    for (int b = 1; b <= 5; ++b) codeByte(state, b);
    // The newest byte sits in the low eight bits, so the fifth byte pushes 1 out of the word,
    // while the ring still returns it five bytes back.
    EXPECT_EQ(state.lastBytes, 0x02030405u);
    EXPECT_EQ(state.position, 5);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(state.byteBack(static_cast<std::uint32_t>(i)), 6 - i);
}

TEST(CodingState, BytesNotYetCodedReadAsZero) {
    CodingState state;
    state.history.create(0);
    codeByte(state, 0x7F);
    codeByte(state, 0x80);
    // Only two bytes are coded, so three back lies before the start and lands in a part of the
    // ring that is still zero.
    EXPECT_EQ(state.byteBack(3), 0);
    EXPECT_EQ(state.byteBack(1000), 0);
    EXPECT_EQ(state.byteBack(0), 0) << "the byte being coded is not stored yet";
}

TEST(CodingState, HistoryWrapsAtItsSize) {
    CodingState state;
    state.history.create(0);
    ASSERT_EQ(state.history.size(), 524288u);
    codeByte(state, 0xAB);  // byte 0
    // Starting at 1 fills the ring exactly, with byte 0 still in place. The mask keeps the filler
    // below 0x80, so it can't be mistaken for 0xAB or 0xCD.
    for (int i = 1; i < 524288; ++i) codeByte(state, i & 0x7F);
    EXPECT_EQ(state.history.at(0), 0xAB);
    codeByte(state, 0xCD);  // byte 524288 goes over byte 0
    EXPECT_EQ(state.history.at(0), 0xCD);
    EXPECT_EQ(state.byteBack(1), 0xCD);
    // With 524289 bytes coded, one byte back and 524289 bytes back are a whole ring apart and so
    // name the same cell, index 0.
    EXPECT_EQ(state.byteBack(524289), 0xCD);
    EXPECT_EQ(state.historyAt(524288), 0xCD);
    EXPECT_EQ(state.historyAt(0), 0xCD);
}

TEST(CodingState, HistorySizeFollowsTheLevel) {
    for (int level : {0, 1, 3}) {
        CodingState state;
        state.history.create(level);
        EXPECT_EQ(state.history.size(), 1u << (19 + level));
    }
}

TEST(ModelArray, CountZeroOrLessAllocatesAndBooksNothing) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    for (std::int64_t count : {0, -1, -1000}) {
        ModelArray<std::uint32_t> empty(memory, count, 64);
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(empty.bookedBytes(), 0);
        EXPECT_EQ(empty.data(), nullptr);
        EXPECT_EQ(empty.block(), nullptr);
        EXPECT_EQ(memory.account.current(), before);
    }
}

// Every element ends as the element of the prefix at its index modulo the
// prefix length, whether the prefix divides the count or not (a copy past
// the end shows under the sanitizers).
TEST(ModelArray, RepeatPrefixCopiesThePrefixOverTheWholeArray) {
    ModelMemory memory;
    // The counts include ones that leave a partial last copy: 34 elements with a prefix of 33
    // leave one over, and 4096 * 33 + 5 leaves five. Where the prefix is longer than the array,
    // std::min cuts it to the count.
    for (std::int64_t count : {1, 2, 33, 34, 100, 4096 * 33 + 5}) {
        for (std::int64_t length : {1, 3, 33}) {
            ModelArray<std::uint16_t> view(memory, count, 16);
            // Values start at 1, so an element the copy never reached would still be zero and fail
            // the comparison.
            for (std::int64_t i = 0; i < std::min(length, count); ++i) view[i] = static_cast<std::uint16_t>(i + 1);
            view.repeatPrefix(std::min(length, count));
            for (std::int64_t i = 0; i < count; ++i)
                ASSERT_EQ(view[i], i % std::min(length, count) + 1) << count << " " << length << " " << i;
        }
    }
}

// A run's provider hands out the blocks from its smallest size up and takes
// each back with the size it was obtained with; smaller tables never reach
// it, nor do the tables of a run without one.
std::vector<std::pair<char, std::size_t>> providerCalls;
// Room for exactly the large table below: 2^20 two-byte elements plus 64 bytes for its alignment.
alignas(64) unsigned char providedBlock[(std::size_t{2} << 20) + 64];

TEST(ModelArray, LargeTablesComeFromTheRunsProviderAndGoBackToIt) {
    static const TableMemory recording{
        [](std::size_t bytes, bool) -> void* {
            providerCalls.emplace_back('o', bytes);
            // Every request that fits gets the same block, so only one table may hold it at a
            // time.
            return bytes <= sizeof providedBlock ? providedBlock : nullptr;
        },
        [](void* block, std::size_t bytes) {
            EXPECT_EQ(block, providedBlock);
            providerCalls.emplace_back('g', bytes);
        },
        std::int64_t{1} << 20};
    // The record outlives a single run of the test, so it must be emptied for a repeated run.
    providerCalls.clear();
    ModelMemory memory(&recording);
    ModelMemory another;
    {
        ModelArray<std::uint16_t> elsewhere(another, std::int64_t{1} << 20, 64);
        EXPECT_NE(elsewhere.block(), providedBlock);
        // This takes 1048574 bytes, two short of the provider's smallest size of 1048576.
        ModelArray<std::uint16_t> small(memory, (std::int64_t{1} << 19) - 1);
        ModelArray<std::uint16_t> large(memory, std::int64_t{1} << 20, 64);
        EXPECT_EQ(large.block(), providedBlock);
        ModelArray<std::uint16_t> moved(std::move(large));
        // The move hands the block over without obtaining a second one, and neither of the two
        // smaller or foreign tables has reached the provider.
        EXPECT_EQ(providerCalls.size(), 1u);
    }
    const std::size_t booked = (std::size_t{2} << 20) + 64;
    // Compared after the scope has ended, so the return is included. A single 'g' shows that the
    // moved-from array gave nothing back.
    EXPECT_EQ(providerCalls, (std::vector<std::pair<char, std::size_t>>{{'o', booked}, {'g', booked}}));
}

class AlignedModelArray : public ::testing::TestWithParam<int> {};

TEST_P(AlignedModelArray, StartsStrictlyAboveTheBlockAtAMultipleOfTheAlignment) {
    ModelMemory memory;
    const int alignment = GetParam();
    for (std::int64_t count : {1, 3, 100, 4097}) {
        const std::int64_t before = memory.account.current();
        {
            ModelArray<std::uint16_t> a(memory, count, alignment);
            const std::int64_t bytes = count * 2;
            EXPECT_EQ(a.bookedBytes(), bytes + alignment);
            EXPECT_EQ(memory.account.current(), before + bytes + alignment);
            EXPECT_GE(memory.account.peak(), memory.account.current());
            const auto start = reinterpret_cast<std::uintptr_t>(a.data());
            const auto block = reinterpret_cast<std::uintptr_t>(a.block());
            if (alignment > 0) {
                EXPECT_EQ(start % static_cast<std::uintptr_t>(alignment), 0u);
                // An already aligned block still has its start moved on by a full alignment. The
                // offset is thus between 1 and the alignment, which the extra booked bytes cover.
                EXPECT_GE(start - block, 1u);
                EXPECT_LE(start - block, static_cast<std::uintptr_t>(alignment));
            } else {
                EXPECT_EQ(start, block);
            }
            for (std::int64_t i = 0; i < count; ++i) ASSERT_EQ(a[static_cast<std::size_t>(i)], 0) << i;
            a[static_cast<std::size_t>(count - 1)] = 0xFFFF;  // the last element lies inside the block
        }
        EXPECT_EQ(memory.account.current(), before) << "released when destroyed";
    }
}

// Alignment 0 takes the other branch of the test, where the data starts at the block itself and no
// extra bytes are booked.
INSTANTIATE_TEST_SUITE_P(ModelArray, AlignedModelArray, ::testing::Values(0, 16, 64));

TEST(ModelArray, MoveKeepsOneBooking) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    {
        ModelArray<std::uint8_t> a(memory, 1000, 16);
        ModelArray<std::uint8_t> b(std::move(a));
        // 1000 bytes plus 16 for the alignment, counted once; a move that booked again would show
        // 2032.
        EXPECT_EQ(memory.account.current(), before + 1016);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(b.size(), 1000);
    }
    EXPECT_EQ(memory.account.current(), before);
}

TEST(ModelArray, StandInBooksNothing) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    for (const std::int64_t count : {std::int64_t{1000}, std::int64_t{3} << 20}) {  // allocated, mapped
        ModelArray<std::uint8_t> booked(memory, 1000);
        ModelArray<std::uint8_t> standIn(memory, count, 64, Paging::Plain, Contents::Zeros, Booking::StandIn);
        EXPECT_EQ(standIn.bookedBytes(), 0);
        EXPECT_EQ(memory.account.current(), before + 1000);
        // The account drops by the 1000 bytes of the old block and gains nothing for the new one.
        booked = std::move(standIn);  // releases the booked block, takes the stand-in over unbooked
        EXPECT_EQ(memory.account.current(), before);
        const ModelArray<std::uint8_t> moved(std::move(booked));
        // The unbooked state has to travel with the block through both moves, or destruction would
        // subtract bytes that were never added.
        EXPECT_EQ(moved.bookedBytes(), 0);
        EXPECT_EQ(moved.size(), count);
    }
    EXPECT_EQ(memory.account.current(), before);
}

}  // namespace
}  // namespace korvo
