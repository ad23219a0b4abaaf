// The level table's booked totals against what a coder books once data of
// every kind has made every model create its tables (a JPEG image, an x86
// segment, a file of the bilevel model's size), and the totals the README
// and the usage text quote.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coder/BodyCoder.hpp"
#include "model/LevelTable.hpp"
#include "model/ModelMemory.hpp"
#include "model/image/ImageFixtures.hpp"
#include "platform/File.hpp"

namespace korvo {
namespace {

constexpr std::int64_t kMiB = 1 << 20;

// Booked in a run's account after coding a JPEG image and an x86 segment at
// `level` (the fixed tables are booked from the account's start).
std::int64_t bookedByACoderWithEveryModel(int level) {
    ModelMemory memory;
    EXPECT_EQ(memory.account.current(), 8192 + 65536 + 256) << "logit, scaledLog2, generator";
    constexpr std::int32_t kBilevelFileSize = 513216;  // the size of the files the bilevel model codes
    File coded = File::temporary();
    BodyCoder encoder(BodyCoder::Mode::Compress, coded, level, 0, nullptr, &memory);
    encoder.setSegment(0, kBilevelFileSize);
    // A raw segment holding a JPEG image: the JPEG model creates its
    // prediction tables in the scan.
    const std::vector<std::uint8_t> jpeg = testing::imageFixture("grey.jpg");
    encoder.compressByte(0);
    for (int shift = 24; shift >= 0; shift -= 8) encoder.compressByte(static_cast<int>((jpeg.size() >> shift) & 0xFF));
    for (std::uint8_t b : jpeg) encoder.compressByte(b);
    // An x86 segment as the filters code it: the type byte, then an x86
    // stream of an 18-byte "MZ" file (length, stop offset, data).
    const std::vector<int> segment = {2,    0,    0,    0,    18,   0,    0,    0,    18,   'M',
                                      'Z',  0x90, 0xE8, 0x10, 0x00, 0x00, 0x00, 0xC3, 0x55, 0x89,
                                      0xE5, 0x5D, 0xC3, 0x90, 0x90, 0x90, 0x90};
    for (int b : segment) encoder.compressByte(b);
    EXPECT_EQ(encoder.predictor().streamSegmentType(), 2);
    return memory.account.current();
}

class LevelTableBooking : public ::testing::TestWithParam<int> {};

TEST_P(LevelTableBooking, IsWhatACoderWithEveryModelBooks) {
    const int level = GetParam();
    EXPECT_EQ(bookedByACoderWithEveryModel(level), bookedBytes(level));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTableBooking, ::testing::Values(1, 3, 4, 6, 9),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The quoted figures (MiB, rounded): a change of any table size shows here
// and must be carried to the README's level table and the usage text.
TEST(LevelTable, QuotedTotals) {
    const int quoted[10] = {0, 27, 34, 49, 132, 239, 453, 881, 1737, 3449};
    for (int level = 1; level <= kHighestLevel; ++level) {
        const double mib = static_cast<double>(bookedBytes(level)) / kMiB;
        EXPECT_NEAR(mib, quoted[level], 0.5) << "level " << level;
    }
    EXPECT_EQ(bookedBytes(0), 8192 + 65536 + 256 + (std::int64_t{512} << 10));
}

}  // namespace
}  // namespace korvo
