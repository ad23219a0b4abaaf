// Round trips through the arithmetic coder and the full predictor at levels
// 4 and above, one case per kind of data the level-4 models serve: the
// decoder must reproduce every probability of the encoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/CodingHarness.hpp"
#include "model/ModelArray.hpp"

namespace korvo {
namespace {

using testing::CodedPiece;

std::vector<std::uint8_t> text(int words, unsigned seed) {
    static const char* vocabulary[] = {"the", "Record", "of", "a", "word", "model", "line", "and", "coder",
                                       "\xC3\xA9t\xC3\xA9", "predicts", "bits", "with", "context"};
    std::mt19937 random(seed);
    std::string out;
    for (int i = 0; i < words; ++i) {
        out += vocabulary[random() % 14];
        out += (random() % 9 == 0) ? "\n" : " ";
    }
    return {out.begin(), out.end()};
}

std::vector<std::uint8_t> records(int count) {
    std::vector<std::uint8_t> out;
    for (int r = 0; r < count; ++r) {
        const std::uint32_t v = static_cast<std::uint32_t>(r) * 2654435761u;
        const std::uint8_t record[12] = {'R', static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8), 0,
                                         static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), 0x7F, 0,
                                         1, 2, static_cast<std::uint8_t>(r % 7), '\n'};
        out.insert(out.end(), record, record + 12);
    }
    return out;
}

// A type-2 segment: type byte, length and stop offset, then code-like bytes.
std::vector<std::uint8_t> x86Segment(int length) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> out = {2};
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
    static const std::uint8_t snippets[][6] = {{0x55, 0x89, 0xE5, 0x83, 0xEC, 0x10}, {0xE8, 0x20, 0x01, 0x00, 0x00, 0x90},
                                               {0x66, 0x0F, 0x8B, 0x45, 0x08, 0xC3}, {0x8B, 0x44, 0x24, 0x04, 0x5D, 0xC3}};
    out.push_back('M');
    out.push_back('Z');
    while (static_cast<int>(out.size()) < length + 9) {
        const auto& s = snippets[random() % 4];
        out.insert(out.end(), s, s + 6);
    }
    out.resize(static_cast<std::size_t>(length) + 9);
    return out;
}

std::vector<std::uint8_t> bilevel(int bytes) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
    for (int i = 0; i < bytes; ++i) {
        const int row = i / 216, column = i % 216;
        out[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((column > 40 && column < 60 + row % 30) ? 0xFF : ((row + column) % 17 == 0 ? 0x18 : 0));
    }
    return out;
}

struct RoundTripCase {
    const char* name;
    int level;
    std::vector<CodedPiece> pieces;
};

class Level4RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Level4RoundTrip, DecodesWhatWasCoded) {
    const RoundTripCase& c = GetParam();
    const testing::RoundTripResult result = testing::codeRoundTrip(c.level, c.pieces);
    const std::vector<std::uint8_t> original = testing::concatenated(c.pieces);
    ASSERT_EQ(result.decoded.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) ASSERT_EQ(result.decoded[i], original[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Data, Level4RoundTrip,
    ::testing::Values(RoundTripCase{"Text", 4, {{text(800, 1), 0, 0}}},
                      RoundTripCase{"TransformedText", 4, {{{4}, 0, 0}, {text(800, 2), 4, 0}}},
                      RoundTripCase{"Records", 4, {{records(400), 0, 0}}},
                      RoundTripCase{"X86", 4, {{x86Segment(3000), 2, 3000}}},
                      RoundTripCase{"Bilevel", 4, {{{0}, 0, 0}, {bilevel(4000), 0, 513216}}},
                      RoundTripCase{"MixedLevel5",
                                    5,
                                    {{x86Segment(1000), 2, 1000},
                                     {{0}, 0, 0},
                                     {records(100), 0, 1200},
                                     {{4}, 0, 0},
                                     {text(300, 3), 4, 2000},
                                     {bilevel(2000), 0, 513216}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Level4RoundTrip, GeneralModelsCodeTextAndRecordsSmallerThanLevel3) {
    for (const auto& data : {text(800, 4), records(400)}) {
        const std::vector<CodedPiece> pieces = {{data, 0, 0}};
        EXPECT_LT(testing::codeRoundTrip(4, pieces).codedBytes, testing::codeRoundTrip(3, pieces).codedBytes);
    }
}

TEST(Level4RoundTrip, X86SegmentSwitchesTheStreamType) {
    const std::vector<CodedPiece> pieces = {{x86Segment(200), 2, 200}};
    EXPECT_EQ(testing::codeRoundTrip(4, pieces).streamSegmentType, 2);
}

// The bucket pools of the context maps, the run maps and the match model
// change where buckets live, never what they hold: coded in pools that the
// input overflows at once, part way or never, the stream is the one of
// tables addressed directly from the start, and it decodes. The pieces make
// every level-4 map look buckets up, the x86 map created mid-run included.
TEST(Level4RoundTrip, BucketPoolsLeaveTheCodedStreamUnchanged) {
    const std::vector<CodedPiece> pieces = {{x86Segment(1500), 2, 1500},
                                            {{0}, 0, 0},
                                            {records(150), 0, 1800},
                                            {{4}, 0, 0},
                                            {text(400, 5), 4, 2000}};
    const auto coded = [&](std::int64_t poolBuckets) { return testing::codeRoundTrip(4, pieces, poolBuckets); };
    const testing::RoundTripResult direct = coded(-1);
    const std::vector<std::uint8_t> original = testing::concatenated(pieces);
    ASSERT_EQ(direct.decoded, original);
    // The smallest pool (one byte's lookups) is left at the second byte.
    for (const std::int64_t poolBuckets : {std::int64_t{1}, std::int64_t{2500}, std::int64_t{1} << 16}) {
        SCOPED_TRACE(poolBuckets);
        const testing::RoundTripResult pooled = coded(poolBuckets);
        EXPECT_EQ(pooled.coded, direct.coded);
        EXPECT_EQ(pooled.decoded, original);
    }
}

}  // namespace
}  // namespace korvo
