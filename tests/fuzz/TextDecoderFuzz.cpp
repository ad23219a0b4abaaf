// Fuzz target: the text transform. The first input byte chooses:
//   below 0x80: the whole input is a transformed text stream (length field,
//     option bytes, dictionary tags, body, line-break tail, tail length; a
//     real stream's first byte is the top of its length, so below 0x80). It
//     is decoded through the text segment filter from a temporary file, as
//     in the verification pass of a compression, until the decoder reports
//     the end of the stream or 4 MiB have come out.
//   0x80 and above: the rest is a file. When text detection takes it as text
//     it is encoded and decoded again, and the decoder must give back every
//     byte and read exactly what the encoder wrote (a failure here is not
//     seen by a user: the file is stored untransformed, less well). The one
//     loss the transform has by definition ends the check: a NUL right
//     after a line feed under the line-feed space rule.
// The dictionaries are the built-in ones (and any TextFilter/ beside the target).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "RecordingFilterReporter.hpp"
#include "filters/ClassifyFile.hpp"
#include "filters/TextSegmentFilter.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "model/CodingState.hpp"
#include "platform/File.hpp"
#include "textfilter/OptionBytes.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/TextRun.hpp"

namespace {

constexpr std::int64_t kMaxOutput = 4 << 20;

void fail(const char* what, long long a, long long b, long long c = 0) {
    std::fprintf(stderr, "text transform: %s: %lld %lld %lld\n", what, a, b, c);
    std::abort();
}

// The run of one input, as a fresh process would have it.
struct Run {
    korvo::CodingState state;
    korvo::TextRun text{&korvo::fuzz::sharedDictionaries()};
    korvo::testing::RecordingFilterReporter report;
    korvo::FilterContext context{state, text, report};
};

void decodeStream(const std::uint8_t* data, std::size_t size) {
    korvo::File stream = korvo::File::temporary();
    if (!stream) std::abort();
    stream.write(data, size);
    stream.rewind();
    Run run;
    run.state.level = 0;
    run.state.segmentType = 4;
    korvo::TextSegmentFilter filter(nullptr, run.context);
    filter.verifyFrom(stream);
    for (std::int64_t i = 0; i < kMaxOutput; ++i) {
        const int c = filter.decode();
        if (c < 0) break;
        if (c > 255) fail("decoded value out of range", i, c);
    }
}

// True when the stream's option bytes hold the line-feed space rule; the
// stream is left at its start.
bool lineFeedSpaceRuleIn(korvo::File& stream) {
    stream.seek(4);
    const int first = stream.getByte();
    const int second = stream.getByte();
    stream.rewind();
    if (first < 0 || second < 0) return false;
    const std::optional<std::int32_t> options = korvo::decodeOptionBytes(first, second);
    return options && (*options & korvo::OPTION_LF_SPACE_SWAP);
}

void roundTrip(const std::uint8_t* data, std::size_t size) {
    korvo::fuzz::Scratch scratch;
    korvo::fuzz::writeBytes("t.txt", data, size);
    Run run;
    run.state.level = 0;
    const korvo::SegmentType type = korvo::classifyFile("t.txt", run.text);
    if (type != korvo::SegmentType::Text && type != korvo::SegmentType::PureText) return;
    run.state.segmentType = korvo::segmentCode(type);
    korvo::File input = korvo::File::open("t.txt", "rb");
    korvo::File stream = korvo::File::temporary();
    if (!input || !stream) std::abort();
    const auto length = static_cast<std::int32_t>(size);
    korvo::TextSegmentFilter filter(nullptr, run.context);
    filter.encode(input, length, stream);
    const std::int64_t written = stream.tell();
    stream.rewind();
    input.rewind();
    const bool lineFeedSpaceRule = lineFeedSpaceRuleIn(stream);
    filter.verifyFrom(stream);
    bool afterLineFeed = false;  // the bytes before are a line feed and NULs
    for (std::int32_t i = 0; i < length; ++i) {
        const int b = input.getByte();
        const int d = filter.decode();
        // Under the line-feed space rule the transform drops a NUL that
        // follows a line feed (the first difference shows at the end of the
        // NULs there); verification sees it and the file is stored
        // untransformed. Any other difference is a finding.
        if (b != d && b == 0 && afterLineFeed && lineFeedSpaceRule) return;
        if (b != d) fail("decoding differs (offset, file, decoded)", i, b, d);
        afterLineFeed = b == '\n' || (b == 0 && afterLineFeed);
    }
    // An empty file is never decoded, so its stream is never read.
    if (length > 0 && filter.bytesRead != written) fail("bytes read / written", filter.bytesRead, written);
    if (filter.status() == korvo::DecodeStatus::Corrupt) fail("decoder found its own encoder's stream corrupt", written, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvo::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] >= 0x80) {
        roundTrip(data + 1, size - 1);
    } else {
        decodeStream(data, size);
    }
    return 0;
}
