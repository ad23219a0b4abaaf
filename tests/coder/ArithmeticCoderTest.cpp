// The binary arithmetic coder: the split point of a range, the first bits
// of a run, level 0's raw bytes, and round trips of bit streams whose last
// bytes come only from the flush and the 0xFF fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coder/ArithmeticCoder.hpp"
#include "model/CodingState.hpp"
#include "platform/File.hpp"

namespace korvo {
namespace {

std::string contents(File& file) {
    const std::int64_t end = file.tell();
    std::string s(static_cast<std::size_t>(end), '\0');
    file.rewind();
    if (end > 0) {
        EXPECT_EQ(file.read(s.data(), s.size()), s.size());
    }
    return s;
}

struct SplitCase {
    int p;
    std::uint32_t xmid;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << "p " << c.p; }

class SplitPoint : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPoint, OnTheInitialRange) {
    EXPECT_EQ(ArithmeticCoder::splitPoint(0, 0xFFFFFFFFu, GetParam().p), GetParam().xmid);
}

INSTANTIATE_TEST_SUITE_P(Coder, SplitPoint,
                         ::testing::Values(SplitCase{2048, 0x7FFFFFFFu}, SplitCase{4095, 0xFFEFFFFFu},
                                           // Below 2048 one is added first: the split of an adjusted
                                           // p of 1 (0x000FFFFF) belongs to a predicted 0, and a
                                           // predicted 1 codes like 2.
                                           SplitCase{0, 0x000FFFFFu}, SplitCase{1, 0x001FFFFFu},
                                           SplitCase{2047, 0x7FFFFFFFu}, SplitCase{2049, 0x800FFFFFu}));

TEST(Coder, SplitPointWidthOfABitOne) {
    // The part for a 1 is (r >> 12) * p + (((r & 0xFFF) * p) >> 12) + 1 wide,
    // with p the adjusted probability.
    const std::uint32_t x1 = 0x12345678u, x2 = 0x9ABCDEF0u;
    const std::uint32_t r = x2 - x1;
    for (int p : {0, 1, 100, 2047, 2048, 3000, 4095}) {
        const std::uint32_t adjusted = static_cast<std::uint32_t>(p < 2048 ? p + 1 : p);
        const std::uint32_t width = ArithmeticCoder::splitPoint(x1, x2, p) - x1 + 1;
        EXPECT_EQ(width, (r >> 12) * adjusted + (((r & 0xFFFu) * adjusted) >> 12) + 1) << p;
        EXPECT_LT(ArithmeticCoder::splitPoint(x1, x2, p), x2);
    }
}

// A level-1 coder on a temporary file with a fresh coding state.
struct CoderRun {
    explicit CoderRun(int level = 1) {
        state.level = level;
        state.history.create(level);
    }
    CodingState state;
    File file = File::temporary();
};

TEST(Coder, FirstBitOfARunSplitsTheRangeInHalves) {
    {
        CoderRun run;
        ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
        EXPECT_EQ(coder.predictor().p(), 2048);
        EXPECT_EQ(coder.codeBit(1), 1);
        EXPECT_EQ(coder.low(), 0u);
        EXPECT_EQ(coder.high(), 0x7FFFFFFFu);
        EXPECT_EQ(run.state.lastBit, 1);
        EXPECT_EQ(run.file.tell(), 0);
    }
    {
        CoderRun run;
        ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
        EXPECT_EQ(coder.codeBit(0), 0);
        EXPECT_EQ(coder.low(), 0x80000000u);
        EXPECT_EQ(coder.high(), 0xFFFFFFFFu);
        EXPECT_EQ(run.file.tell(), 0);
    }
}

TEST(Coder, EmptyBodyIsTheFlushByteOnly) {
    CoderRun run;
    ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
    coder.flush();
    EXPECT_EQ(contents(run.file), std::string(1, '\0'));
}

TEST(Coder, LevelZeroStoresBytesRaw) {
    CoderRun run(0);
    {
        ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
        for (int b : {0, 65, 255, -1, 256 + 7}) coder.compressByte(b);
        coder.flush();
    }
    EXPECT_EQ(contents(run.file), std::string("\x00" "A\xFF\xFF\x07", 5));
    run.file.rewind();
    CodingState state;
    state.level = 0;
    state.history.create(0);
    ArithmeticCoder decoder(ArithmeticCoder::Mode::Decompress, run.file, state);
    EXPECT_EQ(run.file.tell(), 0) << "a level-0 decoder reads nothing at construction";
    std::vector<int> decoded;
    for (int i = 0; i < 6; ++i) decoded.push_back(decoder.decompressByte());
    EXPECT_EQ(decoded, (std::vector<int>{0, 65, 255, 255, 7, -1}));
    EXPECT_EQ(decoder.bytesPastEnd(), 1);
    EXPECT_TRUE(decoder.truncated());
}

// Bytes whose bits follow a bias that changes from block to block, so that
// the predictor's probabilities sweep from the middle to both extremes.
std::vector<int> biasedBytes(std::uint32_t seed, int count) {
    std::uint32_t r = seed;
    auto next = [&r] {
        r = r * 1664525u + 1013904223u;
        return r >> 8;
    };
    static const std::uint32_t biases[] = {8388608, 83886, 16693043, 0, 16777216, 4194304, 12582912, 1677};
    std::vector<int> bytes;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t bias = biases[(i / 300) % 8];
        int b = 0;
        for (int k = 0; k < 8; ++k) b = b * 2 + (next() < bias ? 1 : 0);
        bytes.push_back(b);
    }
    return bytes;
}

class CoderRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(CoderRoundTrip, DecodesWhatWasEncodedUpToTheLastBit) {
    const int level = std::get<0>(GetParam());
    const int count = std::get<1>(GetParam());
    const std::vector<int> bytes = biasedBytes(static_cast<std::uint32_t>(count), count);
    CoderRun run(level);
    {
        ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
        for (int b : bytes) coder.compressByte(b);
        coder.flush();
    }
    const std::int64_t written = run.file.tell();
    run.file.rewind();
    CodingState state;
    state.level = level;
    state.history.create(level);
    ArithmeticCoder decoder(ArithmeticCoder::Mode::Decompress, run.file, state);
    std::vector<int> decoded;
    for (int i = 0; i < count; ++i) decoded.push_back(decoder.decompressByte());
    EXPECT_EQ(decoded, bytes);
    // The window beyond the flush byte is filled with 0xFF: exactly three
    // reads past the end for a complete body.
    EXPECT_EQ(decoder.bytesPastEnd(), level > 0 ? 3 : 0) << written << " bytes written";
    EXPECT_FALSE(decoder.truncated());
}

INSTANTIATE_TEST_SUITE_P(Coder, CoderRoundTrip,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Values(1, 2, 3, 17, 2400, 9000)));

TEST(Coder, MinusOneCodesAsByteFF) {
    CoderRun run;
    {
        ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
        coder.compressByte(-1);
        coder.compressByte(0x5A);
        coder.flush();
    }
    run.file.rewind();
    CodingState state;
    state.level = 1;
    state.history.create(1);
    ArithmeticCoder decoder(ArithmeticCoder::Mode::Decompress, run.file, state);
    EXPECT_EQ(decoder.decompressByte(), 0xFF);
    EXPECT_EQ(decoder.decompressByte(), 0x5A);
}

TEST(Coder, RangeInvariantHoldsAfterEveryBit) {
    CoderRun run;
    ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, run.file, run.state);
    for (int b : biasedBytes(5, 3000)) {
        for (int i = 7; i >= 0; --i) {
            coder.codeBit((b >> i) & 1);
            ASSERT_LE(coder.low(), coder.high());
            ASSERT_NE(coder.low() >> 24, coder.high() >> 24);
        }
    }
}

}  // namespace
}  // namespace korvo
