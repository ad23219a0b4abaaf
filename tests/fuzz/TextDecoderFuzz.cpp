// Fuzz target: the text transform's decoder on arbitrary streams. The input
// is a transformed text stream (length field, option bytes, dictionary tags,
// body, line-break tail, tail length); it is decoded through the text
// segment filter from a temporary file, as in the verification pass of a
// compression, until the decoder reports the end of the stream or 4 MiB have
// come out. Dictionaries are read from TextFilter/ beside the target.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "filters/TextSegmentFilter.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "model/CodingState.hpp"
#include "platform/File.hpp"

namespace {
constexpr std::int64_t kMaxOutput = 4 << 20;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvo::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvo::fuzz::resetProcessState();
    korvo::File stream = korvo::File::temporary();
    if (!stream) std::abort();
    stream.write(data, size);
    stream.rewind();

    korvo::CodingState state;
    state.level = 0;
    state.segmentType = 4;
    {
        korvo::TextSegmentFilter filter(nullptr, state);
        filter.tempFile = &stream;
        for (std::int64_t i = 0; i < kMaxOutput; ++i) {
            const int c = filter.decode();
            if (c < 0) break;
            if (c > 255) {
                std::fprintf(stderr, "decoded value %d out of range\n", c);
                std::abort();
            }
        }
        filter.tempFile = nullptr;
    }
    return 0;
}
