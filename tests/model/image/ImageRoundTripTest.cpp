// Images coded through the arithmetic coder and the full predictor and
// decoded again with a fresh state, at levels 1 and 4: JPEG images (real and
// synthetic), bitmaps of odd widths, TIFF files, images inside larger data,
// an image cut short by the end of its file, rejected headers; and the gain
// that the image paths bring over coding the same bytes unrecognised.
#include <gtest/gtest.h>

#include "model/CodingHarness.hpp"
#include "model/ImageNotice.hpp"
#include "model/image/ImageFixtures.hpp"

namespace korvo::testing {
namespace {

class ImageRoundTrip : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { silenceImageNotices(true); }
    static void TearDownTestSuite() { silenceImageNotices(false); }

    // Codes the pieces and expects them back; returns the coded size.
    std::int64_t expectRoundTrip(const std::vector<CodedPiece>& pieces) {
        const RoundTripResult r = codeRoundTrip(GetParam(), pieces);
        const Bytes all = concatenated(pieces);
        EXPECT_EQ(r.decoded.size(), all.size());
        EXPECT_TRUE(r.decoded == all) << "first difference at " << firstDifference(r.decoded, all);
        return r.codedBytes;
    }
    static std::size_t firstDifference(const Bytes& a, const Bytes& b) {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        return i;
    }
    static CodedPiece piece(Bytes bytes) {
        CodedPiece p;
        p.fileSize = static_cast<std::int32_t>(bytes.size());
        p.bytes = std::move(bytes);
        return p;
    }
    static Bytes joined(std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_P(ImageRoundTrip, RealJpegGainsOverTheSameBytesUnrecognised) {
    const Bytes jpeg = imageFixture("photo-420.jpg");
    Bytes hidden = jpeg;
    hidden[1] = 0;  // no start-of-image marker: the JPEG path never starts
    const std::int64_t modelled = expectRoundTrip({piece(jpeg)});
    const std::int64_t plain = expectRoundTrip({piece(hidden)});
    EXPECT_LT(modelled * 10, plain * 9) << modelled << " vs " << plain;
}

TEST_P(ImageRoundTrip, SyntheticJpegsOneAfterAnother) {
    Bytes all;
    for (const char* name : {"restart-420.jpg", "sampling-444.jpg", "sampling-422-one-dht.jpg", "grey.jpg",
                             "progressive.jpg"})
        all = joined({all, imageFixture(name), filler(37)});
    expectRoundTrip({piece(all)});
}

TEST_P(ImageRoundTrip, BitmapGainsOverTheSameBytesUnrecognised) {
    const Bytes bitmap = bitmapFile(160, 120, 9);
    Bytes hidden = bitmap;
    hidden[0] = 'b';
    const std::int64_t modelled = expectRoundTrip({piece(bitmap)});
    const std::int64_t plain = expectRoundTrip({piece(hidden)});
    // From level 4 on the general models (sparse, record) do well on pixel
    // rows too, which leaves the image path a smaller lead.
    if (GetParam() < 4) {
        EXPECT_LT(modelled * 10, plain * 9) << modelled << " vs " << plain;
    } else {
        EXPECT_LT(modelled * 50, plain * 49) << modelled << " vs " << plain;
    }
}

TEST_P(ImageRoundTrip, BitmapsOfOddWidths) {
    std::vector<CodedPiece> pieces;
    for (int width : {1, 2, 3, 5, 7, 101}) pieces.push_back(piece(bitmapFile(width, 9, static_cast<std::uint32_t>(width))));
    expectRoundTrip(pieces);
}

TEST_P(ImageRoundTrip, TiffFiles) {
    TiffOptions grey, rgb, bigEndian;
    grey.samples = 1;
    grey.width = 57;
    rgb.width = 33;
    bigEndian.bigEndian = true;
    expectRoundTrip({piece(tiffFile(grey)), piece(tiffFile(rgb)), piece(tiffFile(bigEndian))});
}

TEST_P(ImageRoundTrip, ImagesInsideALargerFile) {
    TiffOptions tiff;
    tiff.width = 21;
    expectRoundTrip({piece(joined({filler(1000), bitmapFile(31, 17), filler(500, 1), imageFixture("grey.jpg"),
                                   filler(300, 2), tiffFile(tiff), filler(200, 4)}))});
}

TEST_P(ImageRoundTrip, ImageCutShortByTheEndOfItsFile) {
    // The models stay active into the next file, which is coded as pixels
    // and as a scan until the declared ends.
    Bytes bitmap = bitmapFile(100, 50);
    bitmap.resize(3000);
    Bytes jpeg = imageFixture("restart-420.jpg");
    jpeg.resize(jpeg.size() / 2);
    expectRoundTrip({piece(bitmap), piece(filler(2000)), piece(jpeg), piece(filler(800, 5))});
}

TEST_P(ImageRoundTrip, RejectedAndOversizedHeaders) {
    std::vector<CodedPiece> pieces;
    const BitmapFields fields[] = {{100, 50, 54, 40, 1}, {100, 50, 54, 108, 0}, {70000, 10}, {-7, 20}, {20, -7}};
    for (const BitmapFields& f : fields) pieces.push_back(piece(joined({bitmapHeader(f), filler(400)})));
    expectRoundTrip(pieces);
}

INSTANTIATE_TEST_SUITE_P(Levels, ImageRoundTrip, ::testing::Values(1, 4),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace korvo::testing
