// Fuzz target: the x86 call/jump transform. The first input byte chooses:
//   even: the rest is an arbitrary transformed stream, decoded through the
//         filter from a temporary file as many times as the next two bytes
//         say (big-endian, as the size of a header entry); every result must
//         be a byte (or -1 once the stream has given its last byte).
//   odd:  the rest is a file; it is encoded and decoded again, and the
//         decoder must give back every byte and (for a file that is not
//         empty) read exactly what the encoder wrote.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "RecordingFilterReporter.hpp"
#include "filters/X86Filter.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "model/CodingState.hpp"
#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace {

korvo::File temporaryWith(const std::uint8_t* data, std::size_t size) {
    korvo::File file = korvo::File::temporary();
    if (!file) std::abort();
    file.write(data, size);
    file.rewind();
    return file;
}

void fail(const char* what, long long a, long long b) {
    std::fprintf(stderr, "%s: %lld %lld\n", what, a, b);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvo::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    korvo::CodingState state;
    state.level = 0;
    state.segmentType = 2;
    korvo::TextRun text;
    korvo::testing::RecordingFilterReporter report;
    const korvo::FilterContext context{state, text, report};
    if ((data[0] & 1) == 0) {
        if (size < 3) return 0;
        const int calls = (data[1] << 8) | data[2];
        korvo::File stream = temporaryWith(data + 3, size - 3);
        korvo::X86Filter filter(nullptr, context);
        filter.verifyFrom(stream);
        for (int i = 0; i < calls; ++i) {
            const int c = filter.decode();
            if (c < -1 || c > 255) fail("decoded value out of range", i, c);
        }
        return 0;
    }

    const auto length = static_cast<std::int32_t>(size - 1);
    korvo::File input = temporaryWith(data + 1, size - 1);
    korvo::File stream = korvo::File::temporary();
    if (!stream) std::abort();
    korvo::X86Filter filter(nullptr, context);
    filter.encode(input, length, stream);
    const std::int64_t written = stream.tell();
    if (written != std::int64_t{length} + 8) fail("stream length", written, length);
    stream.rewind();
    filter.verifyFrom(stream);
    for (std::int32_t i = 0; i < length; ++i) {
        const int d = filter.decode();
        if (d != data[1 + i]) fail("round trip differs at", i, d);
    }
    // An empty file is never decoded, so its header is never read.
    if (length > 0 && filter.bytesRead != written) fail("bytes read / written", filter.bytesRead, written);
    return 0;
}
