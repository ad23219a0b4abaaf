// TextSegmentFilter: verification decodes from the encoder's temporary file;
// extraction copies the segment from the coder (raw at level 0) into the
// filter's own file first, and a damaged length field never makes it read
// past the archive or crash.
#include "filters/TextSegmentFilter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "model/CodingState.hpp"
#include "platform/File.hpp"
#include "textfilter/TextTransform.hpp"

namespace korvo {
namespace {

using testing::Bytes;
using testing::fileWith;
Bytes readAll(File& f) { return testing::contentsOf(f); }

const std::string kText = "The quick brown fox\njumps over the lazy dog, again and again.\n";

class TextSegmentFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        abortText = false;
        setDictionaryDirectory("/nonexistent-korvo-dictionaries/");
        textTransform().mainDictIndex = textTransform().shortDictIndex = -1;
        textTransform().mainTagLength = textTransform().shortTagLength = 0;
        state.level = 0;
        state.fileSize = static_cast<std::int32_t>(kText.size());
    }
    void TearDown() override { abortText = false; }

    // The stream the filter's encoder writes for the text.
    Bytes encoded(const std::string& text) {
        File input = fileWith(Bytes(text.begin(), text.end()));
        File temp = File::temporary();
        TextSegmentFilter filter(nullptr, state);
        filter.tempFile = &temp;
        textTransform().textOptions = OPTION_PURE_TEXT | OPTION_EOL_CODING | OPTION_CAPITAL_CONVERSION;
        filter.encode(input, static_cast<std::int32_t>(text.size()));
        return readAll(temp);
    }

    // Extracts `count` bytes from an archive body holding `segment` (level 0).
    std::string extracted(const Bytes& segment, std::size_t count, std::string* printed = nullptr) {
        File archive = fileWith(segment);
        ArithmeticCoder coder(ArithmeticCoder::Mode::Decompress, archive, state);
        std::string out;
        ::testing::internal::CaptureStdout();
        {
            TextSegmentFilter filter(&coder, state);
            for (std::size_t i = 0; i < count; ++i) {
                const int c = filter.decode();
                if (c < 0) break;
                out.push_back(static_cast<char>(c));
            }
        }
        const std::string text = ::testing::internal::GetCapturedStdout();
        if (printed) *printed = text;
        EXPECT_EQ(textTransform().decoderState, 0);
        return out;
    }

    CodingState state;
};

TEST_F(TextSegmentFilterTest, VerificationReadsTheTemporaryFile) {
    File input = fileWith(Bytes(kText.begin(), kText.end()));
    File temp = File::temporary();
    TextSegmentFilter filter(nullptr, state);
    EXPECT_EQ(TextSegmentFilter::current(), &filter);
    EXPECT_EQ(textTransform().decoderState, 0);
    filter.tempFile = &temp;
    textTransform().textOptions = OPTION_PURE_TEXT | OPTION_EOL_CODING;
    filter.encode(input, static_cast<std::int32_t>(kText.size()));
    const std::int64_t length = temp.tell();
    temp.rewind();
    std::string out;
    for (std::size_t i = 0; i < kText.size(); ++i) out.push_back(static_cast<char>(filter.decode()));
    EXPECT_EQ(out, kText);
    EXPECT_EQ(filter.decode(), -1);
    EXPECT_EQ(filter.bytesRead, length);
}

TEST_F(TextSegmentFilterTest, ExtractionCopiesTheSegmentFirst) {
    Bytes segment = encoded(kText);
    // The next entry's bytes follow in the body and must stay unread.
    segment.push_back('N');
    File archive = fileWith(segment);
    ArithmeticCoder coder(ArithmeticCoder::Mode::Decompress, archive, state);
    {
        TextSegmentFilter filter(&coder, state);
        std::string out;
        for (std::size_t i = 0; i < kText.size(); ++i) out.push_back(static_cast<char>(filter.decode()));
        EXPECT_EQ(out, kText);
    }
    EXPECT_EQ(coder.decompressByte(), 'N');
    EXPECT_FALSE(abortText);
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
        abortText = false;
        std::string printed;
        const std::string out = extracted(c.segment, kText.size(), &printed);
        EXPECT_TRUE(abortText) << c.name;
        EXPECT_EQ(printed, "File is corrupted!\n") << c.name;
        EXPECT_LE(out.size(), kText.size()) << c.name;
    }
}

}  // namespace
}  // namespace korvo
