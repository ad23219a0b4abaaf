/*
 * Compresses, extracts, compares or skips one entry through a filter the caller has made, printing
 * the outcome as it goes. The segment type lives in the filter's shared state: compressEntry()
 * takes it from there, and codeTypeByte() switches it around the type byte. The decoding
 * procedures expect the type byte to have been consumed already, and they ask sourceExhausted()
 * after each decode() to stop at a truncated body.
 */
#include "archive/EntryCoding.hpp"

#include <cerrno>
#include <cstdio>

#include "coder/ArithmeticCoder.hpp"
#include "filters/FilterReporter.hpp"
#include "filters/SegmentType.hpp"
#include "model/CodingState.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// Called only for a transform that was accepted, so raw never gets here; whatever is neither x86
// nor pure text takes the last name.
const char* segmentName(int type) {
    if (type == segmentCode(SegmentType::X86)) return "x86";
    if (type == segmentCode(SegmentType::PureText)) return "text";
    return "binary+text";
}

// The type byte is always coded as part of a raw segment.
void codeTypeByte(Filter& filter, int type) {
    filter.state.segmentType = segmentCode(SegmentType::Raw);
    filter.coder->compressByte(type);
    // Left at `type` so that the bytes that follow are coded under it; after a failed transform
    // that is raw, not the type first chosen.
    filter.state.segmentType = type;
}

// Codes `length` bytes of `source` from its current position.
void codeBytes(Filter& filter, File& source, std::int64_t length) {
    for (std::int64_t i = 0; i < length; ++i) {
        reportProgress(filter.report, i);
        filter.coder->compressByte(source.getByte());
    }
}

}  // namespace

void compressEntry(Filter& filter, File& input, std::int32_t size) {
    const int type = filter.state.segmentType;
    if (type == segmentCode(SegmentType::Raw)) {
        codeTypeByte(filter, type);
        codeBytes(filter, input, size);
        return;
    }

    File temp = File::temporary();
    if (!temp) {
        filter.report.systemError("tmpfile", errno);
        throw RunFailed{};
    }
    filter.encode(input, size, temp);
    const std::int64_t length = temp.tell();
    temp.rewind();
    input.rewind();

    // verify() reads both files, so whichever is coded next has to be rewound again.
    if (filter.verify(input, size, temp, length)) {
        temp.rewind();
        std::printf("-> %d (%s) ", static_cast<int>(length), segmentName(type));
        codeTypeByte(filter, type);
        codeBytes(filter, temp, length);
    } else {
        input.rewind();
        codeTypeByte(filter, segmentCode(SegmentType::Raw));
        codeBytes(filter, input, size);
    }
}

bool extractEntry(Filter& filter, File& output, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        const int d = filter.decode();
        if (filter.sourceExhausted()) return false;
        output.putByte(d & 255);
        reportProgress(filter.report, i);
    }
    std::printf("extracted  \n");
    return true;
}

bool compareEntry(Filter& filter, File& file, std::int32_t size) {
    bool differ = false;
    for (std::int32_t i = 0; i < size; ++i) {
        reportProgress(filter.report, i);
        // Once a difference is found the file is no longer read, but decoding goes on to the
        // entry's end to keep the coder in step. A file of 2 matching bytes against an entry of 3
        // differs at 2, where the file gives its negative end value.
        const int a = differ ? -1 : file.getByte();
        const int d = filter.decode();
        if (filter.sourceExhausted()) return false;
        if (a != d && !differ) {
            std::printf("differ at %d: file=%d archive=%d\n", i, a, d);
            differ = true;
        }
    }
    // One read beyond the entry's size tells an identical file from a longer one that merely
    // begins with the same bytes.
    if (!differ) std::printf(file.getByte() < 0 ? "identical  \n" : "file is longer\n");
    return true;
}

bool skipEntry(Filter& filter, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        filter.decode();
        if (filter.sourceExhausted()) return false;
        reportProgress(filter.report, i);
    }
    std::printf("skipped    \n");
    return true;
}

}  // namespace korvo
