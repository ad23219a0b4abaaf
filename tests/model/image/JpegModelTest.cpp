// The JPEG model: marker parsing, scan set-up, Huffman decoding in step with
// the coded bits (checked by where each image's decoding ends), restarts,
// the failure rules, hostile streams, and the slot table.
#include <gtest/gtest.h>

#include <functional>

#include "TestData.hpp"
#include "model/CodingHarness.hpp"
#include "model/ModelMemory.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/ImageFixtures.hpp"
#include "model/image/JpegModel.hpp"
#include "model/image/JpegSlotTable.hpp"

namespace korvo::testing {
namespace {

struct JpegDriver : ModelDriver<JpegModel> {
    explicit JpegDriver(int level = 1) : ModelDriver<JpegModel>(level) { state.images = &notices; }
    // Feeds the bytes; returns the image notices given and counts the bits
    // for which the model added its input.
    std::string feed(const Bytes& data, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        notices.take();
        for (std::size_t i = from; i < std::min(to, data.size()); ++i)
            for (int k = 7; k >= 0; --k) modelledBits += bit((data[i] >> k) & 1);
        return notices.take();
    }
    RecordingImageReporter notices;
    std::size_t modelledBits = 0;
};

// Offset of the first marker `code` (the 0xFF) at or after `from`.
std::size_t findMarker(const Bytes& data, int code, std::size_t from = 0) {
    for (std::size_t i = from; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == code) return i;
    return SIZE_MAX;
}

// Calls change(tableClass, values, count) for every table of every DHT segment.
void forEachHuffmanTable(Bytes& data, const std::function<void(int, std::uint8_t*, int)>& change) {
    for (std::size_t at = findMarker(data, 0xC4); at != SIZE_MAX; at = findMarker(data, 0xC4, at + 2)) {
        const std::size_t end = at + 2 + data[at + 2] * 256u + data[at + 3];
        for (std::size_t p = at + 4; p < end;) {
            int count = 0;
            for (int l = 1; l <= 16; ++l) count += data[p + std::size_t(l)];
            change(data[p] >> 4, &data[p + 17], count);
            p += 17 + std::size_t(count);
        }
    }
}

struct ScanCase {
    const char* file;  // in tests/fixtures/images/, or relative to the corpus directory
    const char* notice;
    int blocksPerMcu;
    int mcus;
};

class JpegScan : public ::testing::TestWithParam<ScanCase> {};

// Decoding that loses step with the coded bits ends in the wrong place or
// fails; a correct decoder ends every image on an MCU boundary with exactly
// the image's coefficient count in its history.
TEST_P(JpegScan, IsDecodedInStepToTheEndOfImage) {
    const ScanCase& c = GetParam();
    Bytes data;
    if (std::string(c.file).find('/') != std::string::npos) {
        KORVO_REQUIRE_CORPUS(photograph, c.file);
        data = readBytes(photograph.string());
    } else {
        data = imageFixture(c.file);
    }
    const std::size_t scan = findMarker(data, 0xDA);
    const std::size_t endOfImage = data.size() - 2;
    ASSERT_EQ(data[endOfImage + 1], 0xD9);
    JpegDriver d;
    std::string printed = d.feed(data, 0, scan);
    EXPECT_EQ(d.model->parseState(), JpegParseState::kImage);
    EXPECT_EQ(d.modelledBits, 0u) << "headers are not modelled";
    printed += d.feed(data, scan, endOfImage);
    EXPECT_EQ(printed, c.notice);
    ASSERT_EQ(d.model->parseState(), JpegParseState::kScan);
    EXPECT_EQ(d.model->mcuSize(), 64 * c.blocksPerMcu);
    EXPECT_EQ(d.model->mcuPos(), 0);
    EXPECT_EQ(d.model->column(), 0);
    EXPECT_EQ(d.model->runSize(), -1);
    EXPECT_LT(d.model->huffBits(), 8) << "only the padding bits of the last byte";
    EXPECT_EQ(d.model->coefPos(), std::uint32_t(64 * c.blocksPerMcu * c.mcus));
    EXPECT_TRUE(d.model->predictionTablesCreated());
    d.feed(data, endOfImage);
    EXPECT_EQ(d.model->parseState(), JpegParseState::kOutside);
    EXPECT_EQ(d.byte(0), 0) << "nothing is modelled after the end of the image";
}

INSTANTIATE_TEST_SUITE_P(Files, JpegScan,
                         ::testing::Values(ScanCase{"snappy-testdata/fireworks.jpeg", "JPEG 960x639 ", 3, 120 * 80},
                                           ScanCase{"photo-420.jpg", "JPEG 400x300 ", 6, 25 * 19},
                                           ScanCase{"grey.jpg", "JPEG 61x37 ", 1, 8 * 5},
                                           ScanCase{"restart-420.jpg", "JPEG 77x45 ", 6, 5 * 3},
                                           ScanCase{"sampling-444.jpg", "JPEG 64x48 ", 3, 8 * 6},
                                           ScanCase{"sampling-422-one-dht.jpg", "JPEG 77x45 ", 4, 5 * 6}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// What the model returns switches the predictor to its JPEG path: 1 from
// the scan header on, and still 1 for the rest of the byte that follows the
// end-of-image marker.
TEST(JpegModel, ReportsTheScanUntilTheByteBoundaryAfterItsEnd) {
    const Bytes data = imageFixture("grey.jpg");
    JpegDriver d;
    d.feed(data, 0, data.size() - 1);  // up to the 0xD9
    auto codeBit = [&d](int y) {
        d.state.lastBit = y;
        d.state.advance();
        const int r = d.model->mix(d.mixer);
        d.mixer.discard();
        return r;
    };
    std::vector<int> returned;
    for (int k = 7; k >= 0; --k) returned.push_back(codeBit((0xD9 >> k) & 1));
    EXPECT_EQ(returned, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1})) << "the marker's bits and the boundary after";
    EXPECT_EQ(d.model->parseState(), JpegParseState::kOutside);
    returned.clear();
    for (int k = 0; k < 16; ++k) returned.push_back(codeBit(k & 1));
    EXPECT_EQ(returned, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(JpegModel, ProgressiveScanRunsThePredictionWithAnEmptyCode) {
    const Bytes data = imageFixture("progressive.jpg");
    const std::size_t scan = findMarker(data, 0xDA);
    JpegDriver d;
    d.feed(data, 0, scan + 40);
    EXPECT_EQ(d.model->parseState(), JpegParseState::kScan);
    EXPECT_EQ(d.model->huffBits(), 0);
    EXPECT_EQ(d.model->mcuPos(), 0);
    // One input for every call from the byte boundary that completes the
    // scan marker's header through the last one, except the call after the
    // scan's first bit, where the set-up ends.
    const std::size_t headerEnd = scan + 5;
    EXPECT_EQ(d.modelledBits, (scan + 40 - headerEnd) * 8 + 1 - 1);
}

TEST(JpegModel, StartOfImageWithoutAnApplicationMarkerIsNeverModelled) {
    Bytes data = imageFixture("grey.jpg");
    ASSERT_EQ(data[3], 0xE0);
    const std::size_t app0 = 2 + 2 + data[4] * 256u + data[5];
    data.erase(data.begin() + 2, data.begin() + std::ptrdiff_t(app0));  // SOI, then DQT
    JpegDriver d;
    EXPECT_EQ(d.feed(data), "");
    EXPECT_EQ(d.modelledBits, 0u);
    EXPECT_FALSE(d.model->predictionTablesCreated());
}

TEST(JpegModel, ARestartClearsThePredictorsButNotTheColumnOrHistory) {
    const Bytes data = imageFixture("restart-420.jpg");  // a restart every 2 MCUs
    const std::size_t restart = findMarker(data, 0xD0, findMarker(data, 0xDA));
    ASSERT_NE(restart, SIZE_MAX);
    JpegDriver d;
    d.feed(data, 0, restart + 1);
    EXPECT_NE(d.model->dcPred(0), 0);
    d.feed(data, restart + 1, restart + 2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(d.model->dcPred(c), 0) << c;
    EXPECT_EQ(d.model->mcuPos(), 0);
    EXPECT_EQ(d.model->huffBits(), 0);
    EXPECT_EQ(d.model->runSize(), -1);
    EXPECT_EQ(d.model->column(), 2);
    EXPECT_EQ(d.model->coefPos(), 2u * 6 * 64);
}

struct FailCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.file; }

class JpegFailure : public ::testing::TestWithParam<FailCase> {};

// Offset of the first entropy-coded byte.
std::size_t scanData(const Bytes& data) {
    const std::size_t sos = findMarker(data, 0xDA);
    return sos + 2 + data[sos + 2] * 256u + data[sos + 3];
}

// Each damage makes the image fail within the first bytes of its scan
// (at the set-up or at the first codes): from then on nothing is
// modelled, and the decoder stays inside its tables.
TEST_P(JpegFailure, DropsTheImage) {
    Bytes data = imageFixture("grey.jpg");
    GetParam().damage(data);
    JpegDriver d;
    d.feed(data, 0, scanData(data) + 8);
    EXPECT_EQ(d.model->parseState(), JpegParseState::kOutside);
    d.feed(data, scanData(data) + 8, data.size() - 2);
    const std::size_t before = d.modelledBits;
    d.feed(data, data.size() - 2);
    d.byte(0);
    EXPECT_EQ(d.modelledBits, before);
}

void setEntropyData(Bytes& data, std::initializer_list<int> pattern) {
    std::size_t k = 0;
    for (std::size_t i = scanData(data); i + 2 < data.size(); ++i, ++k) data[i] = static_cast<std::uint8_t>(pattern.begin()[k % pattern.size()]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegFailure,
    ::testing::Values(
        FailCase{"dcSizeAbove11",
                 [](Bytes& d) {
                     forEachHuffmanTable(d, [](int cls, std::uint8_t* v, int n) {
                         if (cls == 0) std::fill(v, v + n, 12);
                     });
                 }},
        FailCase{"acSizeAbove10",
                 [](Bytes& d) {
                     forEachHuffmanTable(d, [](int cls, std::uint8_t* v, int n) {
                         if (cls == 1) std::fill(v, v + n, 0x0B);
                     });
                 }},
        // All ones (stuffed zeros are not decoded): no code, past 16 bits.
        FailCase{"codePast16Bits", [](Bytes& d) { setEntropyData(d, {0xFF, 0x00}); }},
        // A run that leaves the block.
        FailCase{"runPastTheBlock",
                 [](Bytes& d) {
                     forEachHuffmanTable(d, [](int cls, std::uint8_t* v, int n) {
                         if (cls == 1) std::fill(v, v + n, 0xF1);
                     });
                 }},
        FailCase{"huffmanTableNumber4",
                 [](Bytes& d) {
                     const std::size_t sos = findMarker(d, 0xDA);
                     d[sos + 6] = 0x04;
                 }},
        FailCase{"noHuffmanTable",
                 [](Bytes& d) {
                     for (std::size_t at = findMarker(d, 0xC4); at != SIZE_MAX; at = findMarker(d, 0xC4, at + 2))
                         d[at + 1] = 0xCC;  // another marker of the same length
                 }},
        FailCase{"tableClassOutOfRange",
                 [](Bytes& d) {
                     const std::size_t dht = findMarker(d, 0xC4);
                     d[dht + 4] = 0x20;
                 }},
        FailCase{"segmentLengthNotMatchingItsTables",
                 [](Bytes& d) {
                     const std::size_t dht = findMarker(d, 0xC4);
                     d[dht + 3] = static_cast<std::uint8_t>(d[dht + 3] - 1);
                 }},
        FailCase{"samplingZero",
                 [](Bytes& d) {
                     const std::size_t sof = findMarker(d, 0xC0);
                     d[sof + 11] = 0x00;
                 }},
        FailCase{"elevenBlocks",
                 [](Bytes& d) {
                     const std::size_t sof = findMarker(d, 0xC0);
                     d[sof + 11] = 0x44;  // 4 x 4 = 16 blocks
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A scan header with five components, or whose length is not 2n + 6, is
// ignored: the image stays in its header state and nothing is modelled.
TEST(JpegModel, AnIgnoredScanHeaderLeavesTheImageUnmodelled) {
    const std::pair<int, int> lengthAndComponents[] = {{16, 5}, {10, 1}, {12, 0}};
    for (auto [length, components] : lengthAndComponents) {
        Bytes data = imageFixture("grey.jpg");
        const std::size_t sos = findMarker(data, 0xDA);
        data[sos + 3] = static_cast<std::uint8_t>(length);
        data[sos + 4] = static_cast<std::uint8_t>(components);
        JpegDriver d;
        d.feed(data, 0, data.size() - 2);
        EXPECT_EQ(d.model->parseState(), JpegParseState::kImage) << length << " " << components;
        EXPECT_EQ(d.modelledBits, 0u) << length << " " << components;
    }
}

TEST(JpegModel, AnApplicationSegmentIsSkippedUpToTheNextMarkerHeader) {
    // APP0 of length 16 directly followed by a Huffman table: the table is
    // still recorded, so the image decodes.
    Bytes data = imageFixture("grey.jpg");
    ASSERT_EQ(data[4] * 256 + data[5], 16);
    const std::size_t dht = findMarker(data, 0xC4);
    Bytes reordered(data.begin(), data.begin() + 20);
    const std::size_t dhtEnd = dht + 2 + data[dht + 2] * 256u + data[dht + 3];
    reordered.insert(reordered.end(), data.begin() + std::ptrdiff_t(dht), data.begin() + std::ptrdiff_t(dhtEnd));
    reordered.insert(reordered.end(), data.begin() + 20, data.begin() + std::ptrdiff_t(dht));
    reordered.insert(reordered.end(), data.begin() + std::ptrdiff_t(dhtEnd), data.end());
    JpegDriver d;
    EXPECT_EQ(d.feed(reordered, 0, reordered.size() - 2), "JPEG 61x37 ");
    EXPECT_EQ(d.model->parseState(), JpegParseState::kScan);
    EXPECT_EQ(d.model->coefPos(), 40u * 64);
}

TEST(JpegModel, ConsecutiveImagesAreEachDecoded) {
    const Bytes a = imageFixture("sampling-444.jpg");
    const Bytes b = imageFixture("grey.jpg");
    Bytes both = a;
    Bytes gap = filler(100);
    both.insert(both.end(), gap.begin(), gap.end());
    both.insert(both.end(), b.begin(), b.end());
    JpegDriver d;
    EXPECT_EQ(d.feed(both, 0, both.size() - 2), "JPEG 64x48 JPEG 61x37 ");
    EXPECT_EQ(d.model->coefPos(), 40u * 64);
    EXPECT_EQ(d.model->mcuPos(), 0);
}

// Random damage anywhere in the headers or the scan, and random bitmap
// and TIFF header fields: the models must stay inside their tables (the
// sanitizer build checks every access) and keep their state in range.
TEST(ImageModels, SurviveHostileInput) {
    const char* files[] = {"grey.jpg", "restart-420.jpg", "sampling-444.jpg", "sampling-422-one-dht.jpg",
                           "progressive.jpg"};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    JpegDriver jpeg(0);
    ModelDriver<BitmapModel> bitmap(0);
    for (int round = 0; round < 60; ++round) {
        for (const char* name : files) {
            Bytes data = imageFixture(name);
            const int damages = 1 + static_cast<int>(next() % 6);
            for (int k = 0; k < damages; ++k) {
                // Half the damage in the first 700 bytes, where the headers are.
                const std::size_t at = (next() & 1) ? next() % std::min<std::size_t>(700, data.size()) : next() % data.size();
                data[at] = static_cast<std::uint8_t>(next());
            }
            for (std::uint8_t c : data) {
                jpeg.byte(c);
                bitmap.byte(c);
                ASSERT_GE(jpeg.model->mcuPos(), 0);
                ASSERT_LE(jpeg.model->mcuPos(), 640);
            }
        }
        BitmapFields fields{static_cast<std::int32_t>(next() << 8), static_cast<std::int32_t>(next() << 8)};
        if (round % 3 == 0) fields.width = static_cast<std::int32_t>(next() % 200) - 100;
        Bytes header = bitmapHeader(fields);
        TiffOptions tiffOptions;
        tiffOptions.width = static_cast<int>(next() % 70000);
        tiffOptions.height = static_cast<int>(next() % 70000);
        tiffOptions.pixels = false;
        Bytes tiff = tiffFile(tiffOptions);
        tiff.resize(300);
        for (const Bytes* piece : {&header, &tiff})
            for (std::uint8_t c : *piece) bitmap.byte(c);
        for (int k = 0; k < 200; ++k) bitmap.byte(static_cast<int>(next() & 255));
    }
}

TEST(JpegSlotTable, IsNineBytesPerSlotAndBooked) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    {
        JpegSlotTable table(memory, std::int64_t{0x10000} << 4);
        EXPECT_EQ(memory.account.current() - before, 9 * 1024 * 1024);
    }
    EXPECT_EQ(memory.account.current(), before);
}

TEST(JpegSlotTable, KeepsItsBucketInMostRecentlyUsedOrder) {
    ModelMemory memory;
    JpegSlotTable table(memory, 1 << 16);
    // Hashes k << 16 all fall in bucket 0 with check value k.
    auto hash = [](std::uint32_t k) { return k << 16; };
    for (std::uint32_t k = 1; k <= 8; ++k) {
        const std::uint32_t at = table.lookup(hash(k));
        EXPECT_EQ(at, 2u);
        table[at] = static_cast<std::uint8_t>(10 + k);  // in use, priority 10 + k
    }
    auto checks = [&table] {
        std::vector<int> v;
        for (int j = 0; j < 8; ++j) v.push_back(JpegSlotTable::checkAt(table.data() + 9 * j));
        return v;
    };
    EXPECT_EQ(checks(), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    table.lookup(hash(5));  // found: moved to the front
    EXPECT_EQ(checks(), (std::vector<int>{5, 8, 7, 6, 4, 3, 2, 1}));
    // Missing: slot 6 (priority 12) is not smaller than slot 7 (11): slot 7 goes.
    table.lookup(hash(9));
    EXPECT_EQ(checks(), (std::vector<int>{9, 5, 8, 7, 6, 4, 3, 2}));
    EXPECT_EQ(table[2], 0) << "a new slot starts with empty states";
    // Now slot 6 (priority 13) vs slot 7 (12): still slot 7; make slot 6 smaller.
    table[6 * 9 + 2] = 1;
    table[2] = 20;  // an empty first slot would simply be claimed
    table.lookup(hash(10));
    EXPECT_EQ(checks(), (std::vector<int>{10, 9, 5, 8, 7, 6, 4, 2}));
}

}  // namespace
}  // namespace korvo::testing
