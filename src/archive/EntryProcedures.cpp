#include "archive/EntryProcedures.hpp"

#include <cerrno>

#include "archive/ArchiveReporter.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/FilterReporter.hpp"
#include "model/CodingState.hpp"
#include "model/SegmentType.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// The type byte is always coded as part of a raw segment.
void codeTypeByte(Filter& filter, int type) {
    filter.state.segmentType = segmentCode(SegmentType::Raw);
    filter.coder->compressByte(type);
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

void compressEntry(Filter& filter, File& input, std::int32_t size, ArchiveReporter& report) {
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

    if (filter.verify(input, size, temp, length)) {
        temp.rewind();
        report.transformAccepted(length, type);
        codeTypeByte(filter, type);
        codeBytes(filter, temp, length);
    } else {
        input.rewind();
        codeTypeByte(filter, segmentCode(SegmentType::Raw));
        codeBytes(filter, input, size);
    }
}

DecodeResult extractEntry(Filter& filter, File& output, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        const int d = filter.decode();
        if (filter.sourceExhausted()) return {false, {}};
        output.putByte(d & 255);
        reportProgress(filter.report, i);
    }
    return {};
}

DecodeResult compareEntry(Filter& filter, File& file, std::int32_t size, ArchiveReporter& report) {
    DecodeResult result;
    for (std::int32_t i = 0; i < size; ++i) {
        reportProgress(filter.report, i);
        const int a = result.difference.empty() ? file.getByte() : -1;
        const int d = filter.decode();
        if (filter.sourceExhausted()) return {false, {}};
        if (a != d && result.difference.empty()) {
            const EntryDifference difference{i, a, d};
            result.difference = differenceText(difference);
            report.entryDiffers(difference);
        }
    }
    if (!result.difference.empty()) return result;
    if (file.getByte() < 0) {
        report.entryIdentical();
    } else {
        result.difference = "file is longer";
        report.entryFileLonger();
    }
    return result;
}

DecodeResult skipEntry(Filter& filter, std::int32_t size) {
    for (std::int32_t i = 0; i < size; ++i) {
        filter.decode();
        if (filter.sourceExhausted()) return {false, {}};
        reportProgress(filter.report, i);
    }
    return {};
}

}  // namespace korvo
