// The ContextMap and the RunContextMap: bucket lookup and slot replacement,
// the life of a context seen once and then again (no slots for bits 5-0,
// the run record, the pending update), the run inputs, and the RunTable's
// move-to-front groups with their eviction rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Logistic.hpp"
#include "model/Mixer.hpp"
#include "model/RunContextMap.hpp"

namespace korvo {
namespace {

// The bucket bytes, for arranging a bucket's contents by hand.
std::uint8_t* bucketBytes(ContextMap& map, std::uint32_t bucket) {
    return const_cast<std::uint8_t*>(map.table()) + std::size_t{bucket} * 64;
}

void setChecksum(std::uint8_t* bucket, int slot, std::uint16_t q) { std::memcpy(bucket + 2 * slot, &q, 2); }
std::uint16_t checksum(const std::uint8_t* bucket, int slot) {
    std::uint16_t q;
    std::memcpy(&q, bucket + 2 * slot, 2);
    return q;
}

class ContextMapLookup : public ::testing::Test {
protected:
    // Bucket 1 full: checksums 101..107 in slots 0..6, priorities as given,
    // slot 2 used last and slot 4 before it.
    void SetUp() override {
        std::uint8_t* b = bucketBytes(map_, 1);
        const int priorities[7] = {5, 3, 1, 9, 2, 7, 3};
        for (int j = 0; j < 7; ++j) {
            setChecksum(b, j, static_cast<std::uint16_t>(101 + j));
            b[15 + 7 * j] = static_cast<std::uint8_t>(priorities[j]);
            b[15 + 7 * j + 1] = 0x55;
        }
        b[14] = 0x42;
    }
    CodingState state_;
    ContextMap map_{state_, 64 * 4, 1};
};

TEST_F(ContextMapLookup, FullBucketReplacesTheLowestPriorityOutsideTheTwoRecent) {
    std::uint8_t* b = bucketBytes(map_, 1);
    // Slots 2 (priority 1) and 4 (priority 2) are protected; of the rest,
    // slots 1 and 6 share the lowest priority 3 and the earlier one wins.
    EXPECT_EQ(map_.lookup(1, 999), 64u + 15 + 7 * 1);
    EXPECT_EQ(checksum(b, 1), 999);
    EXPECT_EQ(b[14], 0xF1);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(b[15 + 7 + k], 0) << "the claimed slot is cleared";
    EXPECT_EQ(b[15 + 7 * 6], 3) << "the other candidate is untouched";
}

TEST_F(ContextMapLookup, BucketNumberIsMaskedAndTheChecksumIs16Bits) {
    std::uint8_t* b = bucketBytes(map_, 1);
    EXPECT_EQ(map_.lookup(1 + 4 * 1000, 0x70000 + 103), 64u + 15 + 7 * 2);
    EXPECT_EQ(b[14], 0x42) << "the most recent slot matched first: nothing changes";
}

TEST_F(ContextMapLookup, MatchInTheScanBecomesTheMostRecent) {
    std::uint8_t* b = bucketBytes(map_, 1);
    EXPECT_EQ(map_.lookup(1, 104), 64u + 15 + 7 * 3);
    EXPECT_EQ(b[14], 0x23);
    EXPECT_EQ(b[15 + 7 * 3], 9) << "a found slot keeps its contents";
    EXPECT_EQ(b[15 + 7 * 3 + 1], 0x55);
}

TEST_F(ContextMapLookup, EmptyBucketClaimsSlotsInOrder) {
    std::uint8_t* b = bucketBytes(map_, 2);
    EXPECT_EQ(map_.lookup(2, 7), 128u + 15 + 7 * 1) << "slot 0 is protected as the recent one";
    EXPECT_EQ(b[14], 0xF1);
    EXPECT_EQ(map_.lookup(2, 8), 128u + 15);
    EXPECT_EQ(b[14], 0xF0);
    // A claim protects only the claimed slot: slot 1 is the candidate again.
    EXPECT_EQ(map_.lookup(2, 9), 128u + 15 + 7 * 1);
    EXPECT_EQ(checksum(b, 1), 9);
}

// Drives a ContextMap with one context per byte the way the predictor does:
// setContext at every byte boundary, mix after every bit.
class OneContext {
public:
    explicit OneContext(int level = 0) : map(state, 64 * 1024, 1), mixer(state.memory, 8, 1, 1, 0) {
        state.level = level;
        state.history.create(level);
    }
    // Registers the context of the coming byte and mixes for its first bit.
    std::vector<int> begin(std::uint32_t h) {
        map.setContext(h);
        return mix();
    }
    // Codes one bit and mixes for the next; returns that mix's six inputs.
    std::vector<int> bit(int y) {
        state.lastBit = y;
        state.advance();
        if (state.bitPosition == 0) return {};
        return mix();
    }
    // Codes a whole byte under context h; returns the inputs of every bit.
    std::vector<std::vector<int>> byte(std::uint32_t h, int value) {
        std::vector<std::vector<int>> inputs{begin(h)};
        for (int i = 7; i >= 1; --i) inputs.push_back(bit((value >> i) & 1));
        bit(value & 1);
        return inputs;
    }
    std::vector<int> mix() {
        seen = map.mix(mixer);
        std::vector<int> inputs(mixer.inputs(), mixer.inputs() + mixer.inputCount());
        mixer.discard();
        return inputs;
    }
    // The slot of bits 7-6 of context h (by its registered hash).
    const std::uint8_t* firstSlot(std::uint32_t finalHash) {
        return map.table() + map.lookup(finalHash + 1, finalHash >> 16);
    }

    CodingState state;
    ContextMap map;
    Mixer mixer;
    int seen = 0;
};

TEST(ContextMap, ContextSeenForTheFirstTimeHasNoSlotsForBits5To0) {
    OneContext c;
    std::vector<int> first = c.begin(1000);
    ASSERT_EQ(first.size(), 6u) << "six inputs per context";
    EXPECT_EQ(c.map.setCount(), 1);
    const std::uint32_t h = c.map.contextHash(0);
    EXPECT_EQ(h, ContextMap::finalise(1000, 0));
    EXPECT_EQ(c.map.slotPointer(0), c.map.slotBase(0)) << "bits 7-6 slot found at bit 0";
    EXPECT_EQ(c.map.slotBase(0) / 64, (h + 1) & (c.map.bucketCount() - 1));
    const int value = 0x41;
    for (int i = 7; i >= 1; --i) {
        std::vector<int> in = c.bit((value >> i) & 1);
        ASSERT_EQ(in.size(), 6u);
        const int p = c.state.bitPosition;
        if (p >= 2) {
            EXPECT_EQ(c.map.slotPointer(0), ContextMap::kNone) << p;
            EXPECT_EQ(in[0], 0) << "no run input for a new context";
            EXPECT_EQ(c.seen, 0);
        } else {
            EXPECT_EQ(c.map.slotPointer(0), c.map.slotBase(0) + 1 + (c.state.partialByte & 1)) << p;
        }
    }
    c.bit(value & 1);
    EXPECT_EQ(c.map.setCount(), 0) << "cleared after the mix at bit 7";
    c.begin(2000);  // the next byte's boundary records the run of context 1000
    const std::uint8_t* slot = c.firstSlot(h);
    EXPECT_EQ(slot[3], 2);
    EXPECT_EQ(slot[4], value);
}

TEST(ContextMap, RecurringContextSpellsItsByteIntoTheSlotsOfBits5To0) {
    OneContext c;
    const int value = 0x6D;  // 0110 1101
    c.byte(1000, value);
    const std::uint32_t h = ContextMap::finalise(1000, 0);
    c.byte(2000, 0x7E);
    std::vector<int> in = c.begin(1000);
    // The run record (2, 0x6D): its first bit 0 is predicted with
    // scaledLog2(3) << 3 = 200.
    EXPECT_EQ(in[0], -200);
    const int b = value + 256;
    const std::uint8_t* middle = c.map.table() + c.map.lookup(h + static_cast<std::uint32_t>(b >> 6), h >> 16);
    const std::uint8_t* low = c.map.table() + c.map.lookup(h + static_cast<std::uint32_t>(b >> 3), h >> 16);
    // Bits 5, 4, 3 are 1 0 1 and bits 2, 1, 0 are 1 0 1; state 1 is one 0
    // seen, state 2 one 1. Each state sits where that bit's prefix leads.
    const int expectedMiddle[7] = {2, 0, 1, 0, 0, 2, 0};
    const int expectedLow[7] = {2, 0, 1, 0, 0, 2, 0};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(middle[k], expectedMiddle[k]) << "bits 5-3, byte " << k;
        EXPECT_EQ(low[k], expectedLow[k]) << "bits 2-0, byte " << k;
    }
    EXPECT_EQ(c.map.table()[c.map.slotBase(0) + 6], 0);
}

// Spelling into slots that exist already (another byte's states in them):
// only the three bytes of each group's path change, whatever the group's
// bits and wherever the slot lies in its bucket (first, after the recency
// byte, or last, before the bucket's end).
TEST(ContextMap, SpellingWritesOnlyTheBytesOfTheSpelledPath) {
    for (int slotIndex : {0, 6}) {
        for (int value = 0; value < 64; ++value) {
            OneContext c;
            const std::uint32_t h = ContextMap::finalise(1000, 0);
            c.byte(1000, value);
            c.byte(2000, 0xFF);
            const int b = value + 256;
            const std::uint32_t mask = c.map.bucketCount() - 1;
            const std::uint32_t groups[2] = {(h + static_cast<std::uint32_t>(b >> 6)) & mask,
                                             (h + static_cast<std::uint32_t>(b >> 3)) & mask};
            for (std::uint32_t g : groups) {
                std::uint8_t* bucket = bucketBytes(c.map, g);
                for (int k = 0; k < 64; ++k) bucket[k] = static_cast<std::uint8_t>(0x80 + k);
                setChecksum(bucket, slotIndex, static_cast<std::uint16_t>(h >> 16));
                bucket[14] = static_cast<std::uint8_t>(0x10 * (slotIndex == 0 ? 1 : 0) + slotIndex);
            }
            c.begin(1000);
            const int bits[2] = {(value >> 3) & 7, value & 7};
            for (int group = 0; group < 2; ++group) {
                const std::uint8_t* bucket = bucketBytes(c.map, groups[group]);
                const int t = bits[group];
                int expected[64];
                for (int k = 0; k < 64; ++k) expected[k] = 0x80 + k;
                expected[2 * slotIndex] = static_cast<int>((h >> 16) & 0xFF);
                expected[2 * slotIndex + 1] = static_cast<int>((h >> 24) & 0xFF);
                expected[14] = 0x10 * (slotIndex == 0 ? 1 : 0) + slotIndex;
                const int at = 15 + 7 * slotIndex;
                expected[at] = 1 + (t >> 2);
                expected[at + 1 + (t >> 2)] = 1 + ((t >> 1) & 1);
                expected[at + 3 + (t >> 1)] = 1 + (t & 1);
                for (int k = 0; k < 64; ++k)
                    ASSERT_EQ(bucket[k], expected[k])
                        << "slot " << slotIndex << ", byte " << value << ", group " << group << ", offset " << k;
            }
        }
    }
}

TEST(ContextMap, RecurringContextUsesItsSpelledSlots) {
    OneContext c;
    c.byte(1000, 0xB6);
    c.byte(2000, 0x00);
    c.begin(1000);
    // Coding 0xB6 again: the states of bits 5-0 come from the pending update
    // and are seen (non-zero) at every bit position.
    const int value = 0xB6;
    for (int i = 7; i >= 1; --i) {
        c.bit((value >> i) & 1);
        EXPECT_NE(c.map.slotPointer(0), ContextMap::kNone) << c.state.bitPosition;
        if (c.state.bitPosition >= 2) {
            EXPECT_EQ(c.seen, 1) << c.state.bitPosition;
        }
    }
}

TEST(ContextMap, RunInputMagnitudes) {
    OneContext c;
    c.byte(1000, 0xC3);
    c.byte(2000, 0x00);
    // Count 2: scaledLog2(3) << 3 = 200, positive for a predicted 1.
    EXPECT_EQ(c.begin(1000)[0], 200);
    for (int i = 7; i >= 1; --i) c.bit((0x13 >> i) & 1);
    c.bit(1);
    c.byte(2000, 0x00);
    // A different byte followed: count 1, scaledLog2(2) << 2 = 64; 0x13 starts with a 0.
    EXPECT_EQ(c.begin(1000)[0], -64);
    for (int i = 7; i >= 1; --i) {
        std::vector<int> in = c.bit((0x13 >> i) & 1);
        const int predicted = (0x13 >> (i - 1)) & 1;
        EXPECT_EQ(in[0], predicted ? 64 : -64) << c.state.bitPosition;
    }
}

TEST(ContextMap, RunSignsAgreeWithTheBitsCodedSoFar) {
    // For every partial byte and run byte: 0 unless the byte's top bits are
    // the bits coded so far, else the sign of the byte's next bit.
    for (int p = 0; p < 8; ++p) {
        for (int c0 = 1 << p; c0 < 2 << p; ++c0) {
            const std::int8_t* signs = ContextMap::runSigns(p, c0);
            for (int v = 0; v < 256; ++v) {
                const bool agrees = ((v + 256) >> (8 - p)) == c0;
                const int expected = agrees ? 2 * ((v >> (7 - p)) & 1) - 1 : 0;
                ASSERT_EQ(signs[v], expected) << "p " << p << " c0 " << c0 << " v " << v;
            }
        }
    }
}

TEST(ContextMap, StateInputsOfTheEmptyState) {
    OneContext c;
    std::vector<int> in = c.begin(1234);
    // The StateMap first learns the bit just coded (0) on the state it
    // predicted last (0): 32768 - 128; then it predicts state 0 from that.
    const int q = (32768 - 128) >> 4;
    const int st = logit(q) >> 2;
    const int q8 = q >> 4;
    EXPECT_EQ(in[1], st);
    EXPECT_EQ(in[2], 2 * q8 - 255);
    EXPECT_EQ(in[3], 0) << "no zeros and no ones seen: z0 - z1 = 0";
    EXPECT_EQ(in[4], q8 - (255 - q8));
    EXPECT_EQ(in[5], q8 - (255 - q8));
}

TEST(ContextMap, ContextsRegisteredTogetherEqualContextsRegisteredOneByOne) {
    CodingState state;
    ContextMap together(state, 64 * 64, 9);
    ContextMap single(state, 64 * 64, 9);
    const std::uint32_t h[9] = {0, 1, 0xFFFFFFFFu, 77, 77, 0x12345678u, 5, 0x80000000u, 9};
    together.setContext(h[0]);
    together.setContext(h[1]);
    together.setContexts(h + 2, 7);
    for (std::uint32_t v : h) single.setContext(v);
    ASSERT_EQ(together.setCount(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(together.contextHash(i), single.contextHash(i)) << i;
}

TEST(ContextMap, FinaliseMixesTheIndexIn) {
    const std::uint32_t v = 77u * 987654323u + 3u;
    EXPECT_EQ(ContextMap::finalise(77, 3), ((v << 16) | (v >> 16)) * 123456791u + 3u);
    EXPECT_NE(ContextMap::finalise(77, 0), ContextMap::finalise(77, 1));
}

// --- RunTable and RunContextMap -------------------------------------------

// Hashes that all fall into group 0 of a 64-element table, with checksums
// k * 8 (h >> 16 = k * 8, low half 0).
std::uint32_t groupZero(std::uint32_t k) { return k << 19; }

TEST(RunTable, NinthContextInAGroupEvictsTheLastElement) {
    ModelMemory memory;
    RunTable table(memory, 256);
    ASSERT_EQ(table.size(), 64);
    for (std::uint32_t k = 1; k <= 8; ++k) {
        RunElement* e = table.lookup(groupZero(k));
        EXPECT_EQ(e, &table.at(0)) << "the element found is moved to the front";
        e->count = static_cast<std::uint8_t>(k);
        e->value = static_cast<std::uint8_t>(k);
    }
    // The group now holds 8, 7, ..., 1; element 7 (count 1) is not larger
    // than element 6 (count 2), so element 7 goes.
    RunElement* e = table.lookup(groupZero(9));
    EXPECT_EQ(e->checksum, 72);
    EXPECT_EQ(e->count, 0);
    for (int j = 1; j < 8; ++j) EXPECT_EQ(table.at(j).count, 9 - j) << j;
}

TEST(RunTable, LargerCountInTheLastElementEvictsTheOneBefore) {
    ModelMemory memory;
    RunTable table(memory, 256);
    const int counts[9] = {0, 50, 3, 4, 5, 6, 7, 8, 9};  // context 1 gets the large count
    for (std::uint32_t k = 1; k <= 8; ++k) table.lookup(groupZero(k))->count = static_cast<std::uint8_t>(counts[k]);
    table.lookup(groupZero(9));
    EXPECT_EQ(table.at(7).checksum, 8) << "context 1 survives";
    EXPECT_EQ(table.at(7).count, 50);
    EXPECT_EQ(table.at(6).checksum, 24) << "context 3 moved up; context 2 was evicted";
    for (int j = 0; j < 8; ++j) EXPECT_NE(table.at(j).checksum, 16) << j;
}

TEST(RunTable, MatchMovesToTheFrontKeepingItsRecord) {
    ModelMemory memory;
    RunTable table(memory, 256);
    for (std::uint32_t k = 1; k <= 4; ++k) table.lookup(groupZero(k))->count = static_cast<std::uint8_t>(10 * k);
    RunElement* e = table.lookup(groupZero(2));
    EXPECT_EQ(e, &table.at(0));
    EXPECT_EQ(e->count, 20);
    EXPECT_EQ(table.at(1).count, 40);
    EXPECT_EQ(table.at(2).count, 30);
    EXPECT_EQ(table.at(3).count, 10);
}

TEST(RunTable, ChecksumFoldsBothHalvesAndEmptyElementsAreClaimed) {
    ModelMemory memory;
    RunTable table(memory, 256);
    const std::uint32_t h = 0x12345678u;
    RunElement* e = table.lookup(h);
    EXPECT_EQ(e->checksum, 0x1234 ^ 0x5678);
    EXPECT_EQ(e, &table.at((h * 8u) & 63u));
    EXPECT_EQ(table.lookup(h), e) << "an element with count 0 is claimed again by the next lookup";
}

TEST(RunContextMap, CountsRepeatsAndAddsOneInput) {
    CodingState state;
    state.level = 0;
    state.history.create(0);
    RunContextMap map(state, 1024);
    Mixer mixer(state.memory, 8, 1, 1, 0);
    auto codeByte = [&](std::uint32_t h, int value) {
        map.setContext(h);
        std::vector<int> inputs;
        for (int i = 7; i >= 0; --i) {
            EXPECT_EQ(map.mix(mixer), map.current().count != 0);
            inputs.push_back(mixer.inputs()[0]);
            EXPECT_EQ(mixer.inputCount(), 1);
            mixer.discard();
            state.lastBit = (value >> i) & 1;
            state.advance();
        }
        return inputs;
    };
    codeByte(5, 0x80);
    codeByte(6, 0x01);  // the record of 5 becomes (1, 0x80) at this boundary
    std::vector<int> in = codeByte(5, 0x80);
    // Count 1: scaledLog2(2) * 8 = 128 while the bits agree with 0x80.
    EXPECT_EQ(in, (std::vector<int>{128, -128, -128, -128, -128, -128, -128, -128}));
    codeByte(7, 0x00);  // the same byte again: count 2
    in = codeByte(5, 0x01);
    EXPECT_EQ(in[0], scaledLog2(3) * 8);
    EXPECT_EQ(in[1], 0) << "0x80 no longer agrees with the bits coded";
    codeByte(8, 0x00);  // a different byte restarts the count at 1
    in = codeByte(5, 0x80);
    EXPECT_EQ(map.current().value, 0x01);
    EXPECT_EQ(map.current().count, 1);
    EXPECT_EQ(in[0], -128);
    EXPECT_EQ(in[1], 0);
}

}  // namespace
}  // namespace korvo
