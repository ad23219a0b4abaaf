// TextSegmentFilter: verification decodes from the encoder's temporary file;
// extraction copies the segment from its byte source (here a file, as a raw
// body gives it) into the filter's own file first, and a damaged length field never makes it read
// past the archive or crash; the run learns how the stream ended.
#include "filters/TextSegmentFilter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "RecordingFilterReporter.hpp"
#include "model/CodingState.hpp"
#include "platform/ByteSource.hpp"
#include "platform/File.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {
namespace {

using testing::Bytes;
using testing::fileWith;
Bytes readAll(File& f) { return testing::contentsOf(f); }

const std::string kText = "The quick brown fox\njumps over the lazy dog, again and again.\n";

class TextSegmentFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.fileSize = static_cast<std::int32_t>(kText.size());
        newRun();
    }
    // A fresh run without dictionaries.
    void newRun() {
        text = std::make_unique<TextRun>("/nonexistent-korvo-dictionaries/");
        text->detection.mainDictIndex = text->detection.shortDictIndex = -1;
    }
    FilterContext context() { return {state, *text, report}; }

    // The stream the filter's encoder writes for the text.
    Bytes encoded(const std::string& input) {
        File in = fileWith(Bytes(input.begin(), input.end()));
        File temp = File::temporary();
        TextSegmentFilter filter(nullptr, context());
        text->detection.options = OPTION_PURE_TEXT | OPTION_EOL_CODING | OPTION_CAPITAL_CONVERSION;
        filter.encode(in, static_cast<std::int32_t>(input.size()), temp);
        return readAll(temp);
    }

    // Extracts `count` bytes from a source holding `segment`.
    std::string extracted(const Bytes& segment, std::size_t count) {
        File archive = fileWith(segment);
        FileSource source(archive);
        std::string out;
        TextSegmentFilter filter(&source, context());
        for (std::size_t i = 0; i < count; ++i) {
            const int c = filter.decode();
            if (c < 0) break;
            out.push_back(static_cast<char>(c));
        }
        return out;
    }

    CodingState state;
    std::unique_ptr<TextRun> text;
    testing::RecordingFilterReporter report;
};

TEST_F(TextSegmentFilterTest, VerificationReadsTheTemporaryFile) {
    File input = fileWith(Bytes(kText.begin(), kText.end()));
    File temp = File::temporary();
    TextSegmentFilter filter(nullptr, context());
    text->detection.options = OPTION_PURE_TEXT | OPTION_EOL_CODING;
    filter.encode(input, static_cast<std::int32_t>(kText.size()), temp);
    const std::int64_t length = temp.tell();
    temp.rewind();
    filter.verifyFrom(temp);
    std::string out;
    for (std::size_t i = 0; i < kText.size(); ++i) out.push_back(static_cast<char>(filter.decode()));
    EXPECT_EQ(out, kText);
    EXPECT_EQ(filter.decode(), -1);
    EXPECT_EQ(filter.bytesRead, length);
    EXPECT_EQ(filter.status(), DecodeStatus::Ok);
}

TEST_F(TextSegmentFilterTest, ExtractionCopiesTheSegmentFirst) {
    Bytes segment = encoded(kText);
    // The next entry's bytes follow in the body and must stay unread.
    segment.push_back('N');
    File archive = fileWith(segment);
    FileSource source(archive);
    {
        TextSegmentFilter filter(&source, context());
        std::string out;
        for (std::size_t i = 0; i < kText.size(); ++i) out.push_back(static_cast<char>(filter.decode()));
        EXPECT_EQ(out, kText);
    }
    EXPECT_EQ(source.next(), 'N');
    EXPECT_FALSE(text->streamFailed());
    EXPECT_EQ(report.take(), "");
}

TEST_F(TextSegmentFilterTest, DamagedLengthFields) {
    const Bytes good = encoded(kText);
    struct Case {
        const char* name;
        Bytes segment;
    } cases[] = {
        {"length 0", {0, 0, 0, 0, 0x2B, 0}},
        {"length 3", {0, 0, 0, 3, 0x2B, 0}},
        {"length past the archive", [&] {
             Bytes b = good;
             b[0] = 0x10;
             return b;
         }()},
        {"length of 2 GiB", [&] {
             Bytes b = good;
             b[0] = 0xFF;
             return b;
         }()},
        {"length beyond what the entry's size allows", [&] {
             Bytes b = good;
             b[2] = 0x10;
             for (int i = 0; i < 5000; ++i) b.push_back('x');
             return b;
         }()},
        {"archive ends inside the length", {0, 0}},
        {"segment cut short", Bytes(good.begin(), good.end() - 3)},
    };
    for (const Case& c : cases) {
        newRun();
        const std::string out = extracted(c.segment, kText.size());
        EXPECT_TRUE(text->corruptStreamMet()) << c.name;
        EXPECT_EQ(report.take(), "corrupt\n") << c.name;
        EXPECT_LE(out.size(), kText.size()) << c.name;
    }
}

// After a corrupt stream the run decodes no further text, though every
// segment is still copied so that the coder stays in step.
TEST_F(TextSegmentFilterTest, NoTextIsDecodedAfterACorruptStream) {
    Bytes body = encoded(kText);
    const Bytes good = body;
    body.insert(body.end(), good.begin(), good.end());
    File archive = fileWith(body);
    FileSource source(archive);
    text->streamDecoded(DecodeStatus::Corrupt);
    {
        TextSegmentFilter filter(&source, context());
        EXPECT_EQ(filter.decode(), -1);
        EXPECT_EQ(filter.status(), DecodeStatus::Stopped);
    }
    newRun();
    TextSegmentFilter filter(&source, context());
    EXPECT_EQ(filter.decode(), 'T');
}

}  // namespace
}  // namespace korvo
