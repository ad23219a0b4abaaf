// compressEntry with the x86 filter, then the archive body decoded again:
// what it reports, which type byte it stores, and that the bytes
// come back.
#include "archive/EntryProcedures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "RecordingArchiveReporter.hpp"
#include "RecordingFilterReporter.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "model/SegmentType.hpp"
#include "filters/X86Filter.hpp"
#include "model/CodingState.hpp"
#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {
namespace {

using testing::Bytes;
using testing::fileWith;

struct Archived {
    std::string told;      // the archive layer's events
    std::string reported;  // the filter's
    int storedType;
    Bytes extracted;
};

// Compresses data into a temporary archive, then decodes that body by hand with a second coder
// instead of the matching archive procedure. The filter's reports are taken right after
// compression, so the final check on report covers decoding alone and proves that it reported
// nothing.
Archived archiveWithX86Filter(const Bytes& data) {
    Archived a;
    TextRun text("/nonexistent-korvo-dictionaries/");
    testing::RecordingFilterReporter report;
    testing::RecordingArchiveReporter events;
    File archive = File::temporary();
    {
        CodingState state;
        state.level = 1;
        // The level must be set before this call, which is given it; the decoding state below
        // repeats the same two steps so that both models start alike.
        state.history.create(state.level);
        ArithmeticCoder coder(ArithmeticCoder::Mode::Compress, archive, state);
        File input = fileWith(data);
        state.segmentType = segmentCode(SegmentType::X86);
        X86Filter filter(&coder, {state, text, report});
        compressEntry(filter, input, static_cast<std::int32_t>(data.size()), events);
        a.told = events.take();
        a.reported = report.take();
        // Has to come after the last coded byte and before the archive is rewound for reading.
        coder.flush();
    }
    archive.rewind();
    CodingState state;
    state.level = 1;
    state.history.create(state.level);
    ArithmeticCoder coder(ArithmeticCoder::Mode::Decompress, archive, state);
    // The type byte leads the body and is read through the coder itself, since only its value
    // tells whether the filter applies to what follows.
    a.storedType = coder.decompressByte();
    state.segmentType = a.storedType;
    X86Filter filter(&coder, {state, text, report});
    const bool transformed = a.storedType == segmentCode(SegmentType::X86);
    // The loop is bounded by the original size, so empty input decodes nothing beyond the type
    // byte. An untransformed body bypasses the filter.
    for (std::size_t i = 0; i < data.size(); ++i)
        a.extracted.push_back(static_cast<std::uint8_t>(transformed ? filter.decode() : coder.decompressByte()));
    EXPECT_EQ(report.take(), "");
    return a;
}

// The 10 is the two data bytes plus the 8 that the empty-file case shows the transform writing for
// no input at all.
TEST(CompressEntry, TwoByteMzFileIsStoredTransformed) {
    const Archived a = archiveWithX86Filter({'M', 'Z'});
    EXPECT_EQ(a.told, "transform 10 type 2\n");
    EXPECT_EQ(a.reported, "");
    EXPECT_EQ(a.storedType, 2);
    EXPECT_EQ(a.extracted, (Bytes{'M', 'Z'}));
}

// The failed transform shows up as a filter report, not as an archive event, and type 0 is stored
// in place of 2.
TEST(CompressEntry, EmptyFileFallsBackToUntransformed) {
    const Archived a = archiveWithX86Filter({});
    EXPECT_EQ(a.told, "");
    EXPECT_EQ(a.reported, "transform 2 reads 0/8\n");
    EXPECT_EQ(a.storedType, 0);
}

TEST(CompressEntry, CallsThroughTheCoderRoundTrip) {
    Bytes data(5000, 0x90);
    data[0] = 'M';
    data[1] = 'Z';
    // Plants a five-byte x86 call (0xE8 and a little-endian displacement) at 16, 53, 90 and so on,
    // among 0x90 bytes. The bound keeps the last one inside the data. The displacement is the
    // position's low byte, so 275 gives 19.
    for (std::size_t at = 16; at + 5 < data.size(); at += 37) {
        const std::uint8_t call[] = {0xE8, static_cast<std::uint8_t>(at), 0x00, 0x00, 0x00};
        for (std::size_t i = 0; i < sizeof call; ++i) data[at + i] = call[i];
    }
    const Archived a = archiveWithX86Filter(data);
    EXPECT_EQ(a.told, "transform 5008 type 2\n");
    EXPECT_EQ(a.storedType, 2);
    EXPECT_EQ(a.extracted, data);
}

}  // namespace
}  // namespace korvo
