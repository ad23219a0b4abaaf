/*
 * Checks a filter that adds the position to the displacement after an E8 opcode byte when encoding
 * and takes it off again when decoding. Each test passes a byte vector through transform(), which
 * returns the encoded stream, the bytes decoded from it and the verdict of verify(). The stream is
 * an eight-byte header, the file size and a limit, followed by as many bytes as the input had. The
 * limit is the file size, or one less than the start of a JFIF pattern, and displacements beyond
 * it stay as they are.
 */
#include "filters/X86Filter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "RecordingFilterReporter.hpp"
#include "model/CodingState.hpp"
#include "platform/ByteSource.hpp"
#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {
namespace {

using testing::Bytes;
using testing::fileWith;
Bytes readAll(File& f) { return testing::contentsOf(f); }

struct Transformed {
    Bytes stream;          // what encode wrote
    Bytes decoded;         // decode() called once per original byte, from the stream as a source
    std::int64_t bytesRead;
    bool verified;         // verify() accepted the stream
};

// The x86 filter needs neither the text run nor a reporter.
struct Context {
    CodingState state;
    TextRun text{"/nonexistent-korvo-dictionaries/"};
    testing::RecordingFilterReporter report;
    // Built from the three members above, so it must stay declared after them: members are
    // initialised in declaration order.
    FilterContext filter{state, text, report};
};

// Encodes, verifies and decodes the data, with the checks that hold for any complete stream made
// here. The encoder gets no byte source because encode() and verify() are handed their files. A
// second filter does the decoding, so its bytesRead counts that pass alone.
Transformed transform(const Bytes& data) {
    Context context;
    File input = fileWith(data);
    File temp = File::temporary();
    X86Filter encoder(nullptr, context.filter);
    const auto size = static_cast<std::int32_t>(data.size());
    encoder.encode(input, size, temp);
    Transformed t;
    t.stream = readAll(temp);
    // encode() has moved through both files, and verify() has to compare them from their first
    // bytes.
    input.rewind();
    temp.rewind();
    t.verified = encoder.verify(input, size, temp, static_cast<std::int64_t>(t.stream.size()));
    // Decoded alone, as extraction decodes it, without a coder.
    temp.rewind();
    FileSource source(temp);
    X86Filter decoder(&source, context.filter);
    for (std::size_t i = 0; i < data.size(); ++i) t.decoded.push_back(static_cast<std::uint8_t>(decoder.decode()));
    t.bytesRead = decoder.bytesRead;
    // The decoder reads ahead of the byte it returns, yet must not ask for more than the stream
    // holds. This check also matters because the cast above would turn a negative result into an
    // ordinary byte value.
    EXPECT_FALSE(decoder.sourceExhausted());
    EXPECT_EQ(context.report.take(), "");
    return t;
}

Bytes bigEndian(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

// Overwrites in place and does not grow the vector, so at + bytes.size() must not exceed
// data.size().
void put(Bytes& data, std::size_t at, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) data[at + i] = bytes[i];
}

// The offset is one in the original file; the 8 skips the header. Offset 0x100 is thus stream byte
// 0x108.
Bytes slice(const Bytes& stream, std::size_t offset, std::size_t count) {
    return Bytes(stream.begin() + 8 + static_cast<std::ptrdiff_t>(offset),
                 stream.begin() + 8 + static_cast<std::ptrdiff_t>(offset + count));
}

// The two big-endian header fields of the stream.
Bytes lengthField(const Bytes& stream) { return Bytes(stream.begin(), stream.begin() + 4); }
Bytes limitField(const Bytes& stream) { return Bytes(stream.begin() + 4, stream.begin() + 8); }

// The limit is counted from the first of these eight bytes.
const Bytes kJfif = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

// The stored value is the displacement plus the offset just after the operand, in little-endian
// order. At 0x100 that is 0x10 + 0x105 = 0x115; at 0x200 it is -0x10 + 0x205 = 0x1F5.
TEST(X86Filter, WorkedExample) {
    Bytes data(0x300, 0x90);
    put(data, 0x100, {0xE8, 0x10, 0x00, 0x00, 0x00});
    put(data, 0x200, {0xE8, 0xF0, 0xFF, 0xFF, 0xFF});
    const Transformed t = transform(data);
    ASSERT_EQ(t.stream.size(), 8 + data.size());
    EXPECT_EQ(lengthField(t.stream), bigEndian(0x300));
    EXPECT_EQ(limitField(t.stream), bigEndian(0x300)) << "no JFIF stop";
    EXPECT_EQ(slice(t.stream, 0x100, 5), (Bytes{0xE8, 0x15, 0x01, 0x00, 0x00}));
    EXPECT_EQ(slice(t.stream, 0x200, 5), (Bytes{0xE8, 0xF5, 0x01, 0x00, 0x00}));
    EXPECT_TRUE(t.verified);
    EXPECT_EQ(t.decoded, data);
    EXPECT_EQ(t.bytesRead, static_cast<std::int64_t>(t.stream.size()));
}

// One E8 with a displacement; whether it is rewritten depends on where it
// stands and on what it holds.
struct PlacementCase {
    const char* name;
    std::size_t size;
    std::size_t opcodeAt;
    Bytes operand;
    std::int64_t jfifAt;  // -1: no JFIF pattern
    bool rewritten;
};

class X86FilterPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(X86FilterPlacement, RewritesOnlyEligibleDisplacements) {
    const PlacementCase& c = GetParam();
    Bytes data(c.size, 0x90);
    put(data, c.opcodeAt, {0xE8});
    put(data, c.opcodeAt + 1, c.operand);
    if (c.jfifAt >= 0) put(data, static_cast<std::size_t>(c.jfifAt), kJfif);
    const Transformed t = transform(data);
    // A pattern at 0x200 gives 0x1FF; without one the limit equals the file size.
    const std::uint32_t limit = c.jfifAt >= 0 ? static_cast<std::uint32_t>(c.jfifAt - 1) : static_cast<std::uint32_t>(c.size);
    EXPECT_EQ(limitField(t.stream), bigEndian(limit));
    const Bytes stored = slice(t.stream, c.opcodeAt + 1, 4);
    if (c.rewritten) {
        EXPECT_NE(stored, c.operand);
    } else {
        EXPECT_EQ(stored, c.operand);
    }
    EXPECT_TRUE(t.verified);
    EXPECT_EQ(t.decoded, data);
    EXPECT_EQ(t.bytesRead, static_cast<std::int64_t>(8 + c.size));
}

// An operand ends four bytes after its opcode. From 0xFFFC it ends at 0x10000, in the next block;
// from 0xFFFB it ends at 0xFFFF, still inside. Before the pattern at 0x200, opcode 0x1F9 ends at
// 0x1FD and opcode 0x1FA at 0x1FE.
INSTANTIATE_TEST_SUITE_P(
    Cases, X86FilterPlacement,
    ::testing::Values(
        PlacementCase{"TopByteNeitherZeroNorFF", 0x300, 0x100, {0x00, 0x00, 0x00, 0x01}, -1, false},
        PlacementCase{"NegativeDisplacement", 0x300, 0x100, {0x00, 0x00, 0x80, 0xFF}, -1, true},
        // Opcode in the last four bytes of a block: the operand crosses 64 KiB.
        PlacementCase{"AcrossBlockBoundary", 0x10100, 0xFFFC, {0x10, 0x00, 0x00, 0x00}, -1, false},
        PlacementCase{"LastInsideBlock", 0x10100, 0xFFFB, {0x10, 0x00, 0x00, 0x00}, -1, true},
        PlacementCase{"SecondBlock", 0x10100, 0x10010, {0x10, 0x00, 0x00, 0x00}, -1, true},
        // JFIF pattern at s = 0x200: limit s - 1; last operand byte at s - 3
        // is rewritten, at s - 2 it is not.
        PlacementCase{"EndsThreeBeforeJfif", 0x300, 0x200 - 7, {0x10, 0x00, 0x00, 0x00}, 0x200, true},
        PlacementCase{"EndsTwoBeforeJfif", 0x300, 0x200 - 6, {0x10, 0x00, 0x00, 0x00}, 0x200, false},
        PlacementCase{"AfterJfif", 0x300, 0x280, {0x10, 0x00, 0x00, 0x00}, 0x200, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With the pattern at offset 0 the limit is 0 - 1, stored as 0xFFFFFFFF. It must still act as -1:
// read as a large unsigned number it would let the E8 at offset 8 be rewritten.
TEST(X86Filter, FileOfOnlyTheJfifPatternHasLimitMinusOne) {
    Bytes data = kJfif;
    data.insert(data.end(), {0xE8, 0x10, 0x00, 0x00, 0x00, 0x90});
    const Transformed t = transform(data);
    EXPECT_EQ(limitField(t.stream), bigEndian(0xFFFFFFFFu));
    EXPECT_EQ(slice(t.stream, 0, data.size()), data);
    EXPECT_TRUE(t.verified);
    EXPECT_EQ(t.decoded, data);
    // Here the pattern fills the file exactly, so the search must include the last place where it
    // fits.
    File pattern = fileWith(kJfif);
    EXPECT_EQ(X86Filter::findLimit(pattern, 8), -1);
}

TEST(X86Filter, RandomDataDenseInOpcodesRoundTrips) {
    for (bool withJfif : {false, true}) {
        SCOPED_TRACE(withJfif);
        // Fixed seeds give the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(withJfif ? 11 : 5);
        const std::uint8_t common[] = {0xE8, 0xE9, 0x00, 0xFF};
        // Long enough to reach into a fourth 64 KiB block; the pattern at 150000 falls in the
        // third.
        Bytes data(200000);
        for (auto& b : data) b = (random() % 4) ? common[random() % 4] : static_cast<std::uint8_t>(random());
        if (withJfif) put(data, 150000, kJfif);
        const Transformed t = transform(data);
        EXPECT_EQ(t.stream.size(), 8 + data.size());
        // Without this, a filter that merely copied its input would pass the round trip.
        EXPECT_NE(slice(t.stream, 0, data.size()), data);
        ASSERT_EQ(t.decoded, data);
        EXPECT_EQ(t.bytesRead, static_cast<std::int64_t>(t.stream.size()));
    }
}

// The operand of the E8 at 0 covers bytes 1 to 4 and so contains the next E8, whose own operand
// covers 2 to 5. Rewriting one changes bytes the other depends on, so decoding must undo exactly
// the choices encoding made.
TEST(X86Filter, OverlappingCandidatesRoundTrip) {
    const Bytes data = {0xE8, 0xE8, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE9, 0xE8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    const Transformed t = transform(data);
    EXPECT_NE(slice(t.stream, 0, data.size()), data);
    EXPECT_TRUE(t.verified);
    EXPECT_EQ(t.decoded, data);
}

TEST(X86Filter, ShortFilesPassUnchanged) {
    // Even the longest, an opcode with three bytes after it, is one byte short of a whole operand.
    for (const Bytes& data : {Bytes{'M'}, Bytes{'M', 'Z'}, Bytes{0xE8, 0x00, 0x00, 0x00}}) {
        const Transformed t = transform(data);
        Bytes expected = bigEndian(static_cast<std::uint32_t>(data.size()));
        const Bytes limit = bigEndian(static_cast<std::uint32_t>(data.size()));
        expected.insert(expected.end(), limit.begin(), limit.end());
        expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(t.stream, expected);
        EXPECT_TRUE(t.verified);
    EXPECT_EQ(t.decoded, data);
    }
}

// A stream that ends early leaves its source exhausted, which is how a
// truncated archive is told from one that decoded.
TEST(X86Filter, StreamCutShortExhaustsItsSource) {
    Bytes data(100, 0x90);
    put(data, 40, {0xE8, 0x10, 0x00, 0x00, 0x00});
    Bytes stream = transform(data).stream;
    // Of the 108 stream bytes 105 remain, which is 97 bytes of data. Less the five read ahead, 92
    // can be checked, hence the i + 8 below.
    stream.erase(stream.end() - 3, stream.end());
    Context context;
    File file = fileWith(stream);
    FileSource source(file);
    X86Filter decoder(&source, context.filter);
    // The decoder reads five bytes ahead: the bytes before those are intact.
    for (std::size_t i = 0; i + 8 < data.size(); ++i) EXPECT_EQ(decoder.decode(), data[i]) << i;
    // These calls only drive the decoder into the missing end; what they return is left unchecked.
    for (int i = 0; i < 8; ++i) decoder.decode();
    EXPECT_TRUE(decoder.sourceExhausted());
}

}  // namespace
}  // namespace korvo
