// The bitmap model: header recognition of bitmaps and TIFF files, the
// activity window, the inputs it adds, and the direct probability maps.
#include <gtest/gtest.h>

#include "model/CodingHarness.hpp"
#include "model/ImageNotice.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/DirectProbabilityMap.hpp"
#include "model/image/ImageFixtures.hpp"

namespace korvo::testing {
namespace {

constexpr int kActiveInputs = 6 + 6 * 8;  // six direct maps, eight contexts

// Feeds bytes to a bitmap model, keeping the image notices it gives.
struct BitmapDriver : ModelDriver<BitmapModel> {
    BitmapDriver() : ModelDriver<BitmapModel>(1) {
        state.images = &notices;
        bytes(filler(16));
    }
    // Feeds the bytes and returns the notices given meanwhile.
    std::string feed(const Bytes& data) {
        notices.take();
        bytes(data);
        return notices.take();
    }
    RecordingImageReporter notices;
    std::int32_t position() const { return state.position; }
};

struct HeaderCase {
    const char* name;
    BitmapFields fields;
    std::int32_t rowBytes;      // after the header
    std::int32_t imageLength;   // imageEnd - position after the header, or -1 when unchanged
    const char* notice;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class BitmapHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BitmapHeader, IsRecognisedExactlyAsDescribed) {
    const HeaderCase& c = GetParam();
    BitmapDriver d;
    const std::int32_t endBefore = d.model->imageEnd();
    EXPECT_EQ(d.feed(bitmapHeader(c.fields)), c.notice);
    EXPECT_EQ(d.model->rowBytes(), c.rowBytes);
    if (c.imageLength < 0) {
        EXPECT_EQ(d.model->imageEnd(), endBefore);
    } else {
        EXPECT_EQ(d.model->imageEnd(), d.position() + c.imageLength);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapHeader,
    ::testing::Values(HeaderCase{"width100", {100, 50}, 300, 15000, "BMP 100x50 "},
                      // Three times the width rounded up to four, not the padded row.
                      HeaderCase{"width101", {101, 50}, 312, 15600, "BMP 104x50 "},
                      HeaderCase{"width1", {1, 7}, 12, 84, "BMP 4x7 "},
                      HeaderCase{"compression1", {100, 50, 54, 40, 1}, 0, -1, ""},
                      HeaderCase{"infoHeader108", {100, 50, 54, 108, 0}, 0, -1, ""},
                      HeaderCase{"dataOffset138", {100, 50, 138, 40, 0}, 0, -1, ""},
                      // Row too long: active for the next byte only.
                      HeaderCase{"width70000", {70000, 10}, 210000, 0, ""},
                      HeaderCase{"height65536", {100, 65536}, 300, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapModel, IsActiveFromTheHeaderThroughTheByteAtImageEnd) {
    BitmapDriver d;
    EXPECT_EQ(d.byte('x'), 0) << "no image yet";
    EXPECT_EQ(d.model->rowBytes(), 0);
    Bytes image = bitmapFile(10, 4);  // rowBytes 36, imageEnd = header end + 144
    Bytes header(image.begin(), image.begin() + 54);
    d.feed(header);
    const std::int32_t end = d.model->imageEnd();
    ASSERT_EQ(end, d.position() + 144);
    int inputs = 0;
    std::size_t next = 54;
    while (d.position() < end) inputs = d.byte(next < image.size() ? image[next++] : 0);
    EXPECT_EQ(inputs, kActiveInputs) << "the byte at imageEnd is still modelled";
    EXPECT_EQ(d.model->rowBytes(), 36);
    EXPECT_EQ(d.byte(0), 0);
    EXPECT_EQ(d.model->rowBytes(), 0);
}

TEST(BitmapModel, ATooLongRowIsModelledForOneByte) {
    BitmapDriver d;
    d.feed(bitmapHeader(BitmapFields{70000, 10}));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d.bit(1), kActiveInputs) << "bit " << i + 1 << " of the next byte";
    EXPECT_EQ(d.model->rowBytes(), 210000);
    EXPECT_EQ(d.bit(1), 0) << "the byte after";
    EXPECT_EQ(d.model->rowBytes(), 0);
}

TEST(BitmapModel, TheFirstByteOfARunIsModelledWithoutContexts) {
    // imageEnd and position are both 0 at the start: the direct maps add
    // their six inputs during the first byte, the context map none.
    ModelDriver<BitmapModel> d(1);
    int inputs[8];
    for (int i = 0; i < 8; ++i) inputs[i] = d.bit(i & 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(inputs[i], 6) << "bit " << i;
    EXPECT_EQ(inputs[7], 0) << "from the second byte on";
}

struct TiffCase {
    const char* name;
    TiffOptions options;
    std::int32_t rowBytes;
    const char* notice;
};

void PrintTo(const TiffCase& c, std::ostream* os) { *os << c.name; }

class TiffDirectory : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffDirectory, IsRecognisedTwoHundredBytesAfterTheSignature) {
    const TiffCase& c = GetParam();
    BitmapDriver d;
    const Bytes tiff = tiffFile(c.options);
    const std::int32_t start = d.position() + 4;  // just after the signature
    std::string printed = d.feed(Bytes(tiff.begin(), tiff.begin() + 199));
    EXPECT_EQ(d.model->rowBytes(), 0) << "one byte before the directory scan";
    printed += d.feed(Bytes(tiff.begin() + 199, tiff.begin() + 200 + 4));
    EXPECT_EQ(printed, c.notice);
    EXPECT_EQ(d.model->rowBytes(), c.rowBytes);
    if (c.rowBytes > 0) {
        EXPECT_EQ(d.model->imageEnd(), start + c.options.width * c.options.height * c.options.samples);
        EXPECT_EQ(d.model->tiffStart(), start);
    } else {
        EXPECT_EQ(d.model->tiffStart(), 0);
    }
}

TiffOptions tiff(int width, int height, int samples) {
    TiffOptions o;
    o.width = width;
    o.height = height;
    o.samples = samples;
    return o;
}
TiffOptions tiffWith(void (*change)(TiffOptions&)) {
    TiffOptions o = tiff(40, 30, 3);
    change(o);
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffDirectory,
    ::testing::Values(
        TiffCase{"grey", tiff(40, 30, 1), 40, "TIFF 40x30x1 "}, TiffCase{"rgb", tiff(40, 30, 3), 120, "TIFF 40x30x3 "},
        TiffCase{"twoSamples", tiff(40, 30, 2), 0, ""}, TiffCase{"fiftyPixels", tiff(5, 10, 3), 0, ""},
        TiffCase{"compressed", tiffWith([](TiffOptions& o) { o.compression = 5; }), 0, ""},
        // The last directory entry is never read.
        TiffCase{"samplesLast", tiffWith([](TiffOptions& o) { o.samplesPerPixelLast = true; }), 0, ""},
        TiffCase{"bigEndian", tiffWith([](TiffOptions& o) { o.bigEndian = true; }), 0, ""},
        TiffCase{"directoryAt16", tiffWith([](TiffOptions& o) { o.firstDirectory = 16; }), 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapModel, ATiffImageIsModelledUpToItsDeclaredEnd) {
    BitmapDriver d;
    d.feed(tiffFile(tiff(20, 10, 1)));
    // imageEnd counts the pixels from just after the signature, so it lies
    // before the end of the file: the last bytes are no longer modelled.
    EXPECT_GT(d.position(), d.model->imageEnd());
    EXPECT_EQ(d.byte(0), 0);
}

TEST(DirectProbabilityMap, ContextKeepsTheLowBitsAndWrapsNegativeValues) {
    CodingState s;
    Mixer mixer(s.memory, 8, 1, 1, 0);
    DirectProbabilityMap small(s.memory, 65536), large(s.memory, 131072);
    s.partialByte = 5;
    const std::pair<int, std::uint32_t> cases[] = {{0, 5}, {3, 0x305}, {0x1FF, 0xFF05}, {-1, 0xFF05}, {-256, 5}};
    for (auto [v, index] : cases) {
        small.setContext(v);
        small.predict(s, mixer, 7);
        EXPECT_EQ(small.index(), index) << v;
    }
    large.setContext(0x1FF);
    large.predict(s, mixer, 7);
    EXPECT_EQ(large.index(), 0x1FF05u);
    large.setContext(-1);
    large.predict(s, mixer, 7);
    EXPECT_EQ(large.index(), 0x1FF05u);
}

TEST(DirectProbabilityMap, TrainsTheEntryOfThePreviousPredictionAtTheNextCall) {
    CodingState s;
    Mixer mixer(s.memory, 8, 1, 1, 0);
    DirectProbabilityMap map(s.memory, 65536);
    s.partialByte = 1;
    map.setContext(2);
    s.lastBit = 0;
    map.predict(s, mixer, 7);  // trains entry 0 with 0, selects 0x201
    EXPECT_EQ(map.entry(0), 0x8000 - 256);
    EXPECT_EQ(mixer.inputs()[0], logit(0x8000 >> 4));
    s.lastBit = 1;
    map.predict(s, mixer, 7);  // 0x8000 + (64 + 65536 - 0x8000) >> 7
    EXPECT_EQ(map.entry(0x201), 0x8000 + 256);
    EXPECT_EQ(mixer.inputs()[1], logit((0x8000 + 256) >> 4));
}

}  // namespace
}  // namespace korvo::testing
