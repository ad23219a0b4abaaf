/*
 * Codes and decodes the entries of one body through a single BodyCoder, whose state each filter
 * shares by way of context(). Both directions set the segment, then handle the type byte, then the
 * entry's bytes, and the decoder must follow the same order to stay in step. Compressing tries a
 * transform on a temporary file first, because a type byte once coded cannot be taken back.
 */
#include "archive/EntryCoder.hpp"

#include <cerrno>
#include <memory>

#include "archive/ArchiveReporter.hpp"
#include "filters/FilterReporter.hpp"
#include "filters/MakeFilter.hpp"
#include "model/CodingState.hpp"
#include "model/SegmentType.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

EntryCoder::EntryCoder(Mode mode, File& archive, int level, std::int64_t runBytes, const CodingRun& run)
    : coder_(mode, archive, level, runBytes, run.images, run.memory), text_(run.text), report_(run.report) {}

void EntryCoder::codeBytes(File& source, std::int64_t length) {
    for (std::int64_t i = 0; i < length; ++i) {
        reportProgress(report_, i);
        coder_.compressByte(source.getByte());
    }
}

void EntryCoder::compressEntry(File& input, std::int32_t size, int segmentType, ArchiveReporter& report) {
    constexpr int raw = segmentCode(SegmentType::Raw);
    coder_.setSegment(segmentType, size);
    if (segmentType == raw) {
        coder_.compressTypeByte(raw);
        codeBytes(input, size);
        return;
    }

    File temp = File::temporary();
    if (!temp) {
        report_.systemError("tmpfile", errno);
        throw RunFailed{};
    }
    // No coder is passed: encode() writes to the temporary file and verify() reads it back, so the
    // body is untouched until the outcome is known.
    std::unique_ptr<Filter> filter = makeFilter(segmentType, nullptr, context());
    filter->encode(input, size, temp);
    // The position after encode() is the transformed length, so it must be read before the rewind.
    const std::int64_t length = temp.tell();
    temp.rewind();
    input.rewind();

    if (filter->verify(input, size, temp, length)) {
        temp.rewind();
        report.transformAccepted(length, segmentType);
        coder_.compressTypeByte(segmentType);
        codeBytes(temp, length);
    } else {
        input.rewind();
        coder_.compressTypeByte(raw);
        codeBytes(input, size);
    }
}

void EntryCoder::compressPadding(std::int32_t size) {
    coder_.setSegment(segmentCode(SegmentType::Raw), size);
    coder_.compressTypeByte(segmentCode(SegmentType::Raw));
    for (std::int32_t i = 0; i < size; ++i) {
        reportProgress(report_, i);
        coder_.compressByte(0xFF);
    }
}

DecodeResult EntryCoder::decodeEntry(EntryAction action, File& file, std::int32_t size, ArchiveReporter& report,
                                     ContentHash* hash) {
    std::unique_ptr<Filter> filter = beginEntry(size);
    DecodeResult result;
    switch (action) {
    case EntryAction::Extract:
        result = extractEntry(*filter, file, size, hash);
        break;
    case EntryAction::Compare:
        // With a hash the reporter is withheld, so that a difference is not told before the caller
        // has checked the hash.
        result = compareEntry(*filter, file, size, hash ? nullptr : &report, hash);
        break;
    case EntryAction::Skip:
        result = skipEntry(*filter, size, hash);
        break;
    }
    // Set after the switch because each procedure's result replaces the whole struct, and while
    // the filter still exists.
    result.stream = filter->status();
    return result;
}

std::unique_ptr<Filter> EntryCoder::beginEntry(std::int32_t size) {
    coder_.setSegment(segmentCode(SegmentType::Raw), size);
    const int type = coder_.decompressTypeByte();
    return makeFilter(type, &coder_, context());
}

}  // namespace korvo
