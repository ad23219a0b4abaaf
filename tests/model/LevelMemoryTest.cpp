// The booked memory of the level-4 models and of a whole coder at levels 4
// and above, against the sizes the models are defined with.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "coder/ArithmeticCoder.hpp"
#include "model/CodingState.hpp"
#include "model/IndirectModel.hpp"
#include "model/MemoryAccount.hpp"
#include "model/Predictor.hpp"
#include "model/RecordModel.hpp"
#include "model/SparseModel.hpp"
#include "model/WordModel.hpp"
#include "model/X86Model.hpp"
#include "model/image/BilevelModel.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/JpegModel.hpp"
#include "platform/File.hpp"

namespace korvo {
namespace {

constexpr std::int64_t kMiB = 1 << 20;

std::int64_t unit(int level) { return std::int64_t{65536} << level; }
// A ContextMap(b, K): its buckets plus alignment, four per-context arrays and
// K StateMaps.
std::int64_t contextMap(std::int64_t bytes, int contexts) { return bytes + 64 + 16 * contexts + 512 * contexts; }

template <typename Model>
std::int64_t bookedBy(int level) {
    CodingState state;
    state.level = level;
    const std::int64_t before = MemoryAccount::current;
    std::int64_t booked;
    {
        Model model(state);
        booked = MemoryAccount::current - before;
    }
    EXPECT_EQ(MemoryAccount::current, before) << "released at destruction";
    return booked;
}

TEST(LevelMemory, EachModelBooksItsTables) {
    for (int level : {4, 5, 6, 9}) {
        SCOPED_TRACE(level);
        const std::int64_t m = unit(level);
        EXPECT_EQ(bookedBy<SparseModel>(level), contextMap(4 * m, 8) + contextMap(m, 8));
        EXPECT_EQ(bookedBy<RecordModel>(level), 4 * 1024 + 262144 + contextMap(4 * m, 7));
        EXPECT_EQ(bookedBy<WordModel>(level), contextMap(32 * m, 14));
        EXPECT_EQ(bookedBy<IndirectModel>(level), contextMap(4 * m, 5) + 1024 + 131072);
        EXPECT_EQ(bookedBy<X86Model>(level), contextMap(2 * m, 12));
        EXPECT_EQ(bookedBy<BilevelModel>(level), 66048 + 3 * 512);
    }
}

// Everything a coder books at `level` except the bitmap and JPEG models,
// whose tables are checked with those models.
std::int64_t expectedWithoutImages(int level) {
    const std::int64_t m = unit(level);
    const std::int64_t fixedTables = 8192 + 65536 + 256;
    const std::int64_t history = 8 * m;
    const std::int64_t width = (Predictor::mainMixerInputs(level) + 7) & ~7;
    const std::int64_t mixer = (2 * width + 16) + (2 * width * 7440 + 16) + 4 * 7 + 4 * 7 +  // main
                               (2 * 8 + 16) + (2 * 8 + 16) + 4 + 4;                       // second layer
    const std::int64_t apms = (256 + 3 * 65536) * 33 * 2;
    const std::int64_t predictor = contextMap(32 * m, 9) + 3 * (m + 64) + mixer + apms;
    const std::int64_t match = 4 * m;
    const std::int64_t general = contextMap(4 * m, 8) + contextMap(m, 8) + 4 * 1024 + 262144 + contextMap(4 * m, 7) +
                                 contextMap(32 * m, 14) + contextMap(4 * m, 5) + 1024 + 131072;
    const std::int64_t x86 = contextMap(2 * m, 12);
    return fixedTables + history + predictor + match + general + x86;
}

struct TotalCase {
    int level;
    int totalMiB;  // about, including the x86 model and the bitmap model
};

class LevelMemoryTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(LevelMemoryTotal, CoderWithAnX86SegmentBooksTheLevelsFigure) {
    const TotalCase c = GetParam();
    const std::int64_t m = unit(c.level);
    std::int64_t images;
    {
        CodingState probe;
        probe.level = c.level;
        const std::int64_t before = MemoryAccount::current;
        BitmapModel bitmap(probe);
        JpegModel jpeg(probe);
        images = MemoryAccount::current - before;
    }

    const std::int64_t before = MemoryAccount::current;
    CodingState state;
    state.level = c.level;
    state.history.create(c.level);
    File coded = File::temporary();
    ArithmeticCoder encoder(ArithmeticCoder::Mode::Compress, coded, state);
    // A type-2 segment as the driver codes it: the type byte, then an x86
    // stream of an 18-byte "MZ" file (length, stop offset, data).
    const std::vector<int> segment = {2,    0,    0,    0,    18,   0,    0,    0,    18,   'M',
                                      'Z',  0x90, 0xE8, 0x10, 0x00, 0x00, 0x00, 0xC3, 0x55, 0x89,
                                      0xE5, 0x5D, 0xC3, 0x90, 0x90, 0x90, 0x90};
    for (int b : segment) encoder.compressByte(b);
    ASSERT_EQ(encoder.predictor().streamSegmentType(), 2);

    const std::int64_t booked = MemoryAccount::current - before + 8192 + 65536 + 256;
    EXPECT_EQ(booked - images, expectedWithoutImages(c.level));
    // The bitmap model's share of the level's figure is 4M and about 0.9 MiB.
    const double total = static_cast<double>(booked - images + 4 * m) / kMiB + 0.9;
    EXPECT_NEAR(total, c.totalMiB, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelMemoryTotal,
                         ::testing::Values(TotalCase{4, 118}, TotalCase{5, 216}, TotalCase{6, 412},
                                           TotalCase{9, 3156}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace korvo
