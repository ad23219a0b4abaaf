// EntryCoder: an entry compressed with the x86 transform, then the body
// decoded again by the same kind of coder: what the archive layer and the
// filter report, which type byte is stored, and that the bytes come back,
// extracted and compared.
#include "archive/EntryCoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "RecordingArchiveReporter.hpp"
#include "RecordingFilterReporter.hpp"
#include "coder/BodyCoder.hpp"
#include "model/SegmentType.hpp"
#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {
namespace {

using testing::Bytes;
using testing::fileWith;

constexpr int kLevel = 1;

struct Archived {
    std::string told;      // the archive layer's events while compressing
    std::string reported;  // the filter's
    int storedType;
    Bytes extracted;
    std::string compared;  // the events of comparing with the original
};

Archived archiveWithX86Transform(const Bytes& data) {
    Archived a;
    TextRun text("/nonexistent-korvo-dictionaries/");
    testing::RecordingFilterReporter report;
    testing::RecordingArchiveReporter events;
    const auto size = static_cast<std::int32_t>(data.size());
    File archive = File::temporary();
    {
        EntryCoder coder(EntryCoder::Mode::Compress, archive, kLevel, size, {text, report, nullptr});
        File input = fileWith(data);
        coder.compressEntry(input, size, segmentCode(SegmentType::X86), events);
        a.told = events.take();
        a.reported = report.take();
        coder.flush();
    }
    archive.rewind();
    a.storedType = BodyCoder(BodyCoder::Mode::Decompress, archive, kLevel, size).decompressTypeByte();
    {
        archive.rewind();
        EntryCoder coder(EntryCoder::Mode::Decompress, archive, kLevel, size, {text, report, nullptr});
        File output = File::temporary();
        const DecodeResult result = coder.decodeEntry(EntryAction::Extract, output, size, events);
        EXPECT_TRUE(result.complete);
        EXPECT_FALSE(coder.truncated());
        output.rewind();
        a.extracted = testing::contentsOf(output);
    }
    {
        archive.rewind();
        EntryCoder coder(EntryCoder::Mode::Decompress, archive, kLevel, size, {text, report, nullptr});
        File original = fileWith(data);
        coder.decodeEntry(EntryAction::Compare, original, size, events);
        a.compared = events.take();
    }
    EXPECT_EQ(report.take(), "");
    return a;
}

TEST(EntryCoder, TwoByteMzFileIsStoredTransformed) {
    const Archived a = archiveWithX86Transform({'M', 'Z'});
    EXPECT_EQ(a.told, "transform 10 type 2\n");
    EXPECT_EQ(a.reported, "");
    EXPECT_EQ(a.storedType, 2);
    EXPECT_EQ(a.extracted, (Bytes{'M', 'Z'}));
    EXPECT_EQ(a.compared, "identical\n");
}

TEST(EntryCoder, EmptyFileFallsBackToUntransformed) {
    const Archived a = archiveWithX86Transform({});
    EXPECT_EQ(a.told, "");
    EXPECT_EQ(a.reported, "transform 2 reads 0/8\n");
    EXPECT_EQ(a.storedType, 0);
    EXPECT_EQ(a.extracted, Bytes{});
}

TEST(EntryCoder, CallsThroughTheCoderRoundTrip) {
    Bytes data(5000, 0x90);
    data[0] = 'M';
    data[1] = 'Z';
    for (std::size_t at = 16; at + 5 < data.size(); at += 37) {
        const std::uint8_t call[] = {0xE8, static_cast<std::uint8_t>(at), 0x00, 0x00, 0x00};
        for (std::size_t i = 0; i < sizeof call; ++i) data[at + i] = call[i];
    }
    const Archived a = archiveWithX86Transform(data);
    EXPECT_EQ(a.told, "transform 5008 type 2\n");
    EXPECT_EQ(a.storedType, 2);
    EXPECT_EQ(a.extracted, data);
    EXPECT_EQ(a.compared, "identical\n");
}

// The entry of an input that went away holds its size in 0xFF bytes, and a
// body cut short ends its entry incomplete instead of decoding past it.
TEST(EntryCoder, PaddingEntryAndTruncatedBody) {
    TextRun text("/nonexistent-korvo-dictionaries/");
    testing::RecordingFilterReporter report;
    testing::RecordingArchiveReporter events;
    constexpr std::int32_t kSize = 3000;
    File archive = File::temporary();
    {
        EntryCoder coder(EntryCoder::Mode::Compress, archive, kLevel, kSize, {text, report, nullptr});
        coder.compressPadding(kSize);
        coder.flush();
    }
    const Bytes body = testing::contentsOf(archive);
    struct Case {
        const char* name;
        std::size_t keep;  // bytes of the body kept
        bool complete;
    } cases[] = {{"whole body", body.size(), true}, {"body cut to one byte", 1, false}};
    for (const Case& c : cases) {
        File cut = fileWith(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(c.keep)));
        EntryCoder coder(EntryCoder::Mode::Decompress, cut, kLevel, kSize, {text, report, nullptr});
        File output = File::temporary();
        const DecodeResult result = coder.decodeEntry(EntryAction::Extract, output, kSize, events);
        EXPECT_EQ(result.complete, c.complete) << c.name;
        EXPECT_EQ(coder.truncated(), !c.complete) << c.name;
        if (c.complete) {
            EXPECT_EQ(testing::contentsOf(output), Bytes(kSize, 0xFF)) << c.name;
        }
    }
    EXPECT_EQ(events.take(), "");
    EXPECT_EQ(report.take(), "");
}

}  // namespace
}  // namespace korvo
