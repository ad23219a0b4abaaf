// TextSegmentFilter: creation, the extraction copy and the decode entry.
#include "filters/TextSegmentFilter.hpp"

#include <cerrno>

#include "filters/FilterReporter.hpp"
#include "model/CodingState.hpp"
#include "platform/ByteOrder.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextEncoder.hpp"

namespace korvo {

TextSegmentFilter::TextSegmentFilter(ByteSource* source, const FilterContext& context)
    : Filter(source, context), decoder_(context.text, context.report) {}

TextSegmentFilter::~TextSegmentFilter() { text.streamDecoded(status()); }

void TextSegmentFilter::encode(File& input, std::int32_t length, File& output) {
    TextEncoder(text, report).encode(input, output, length);
}

bool TextSegmentFilter::copySegment() {
    ownFile_ = File::temporary();
    if (!ownFile_) {
        report.systemError("TVX tmpfile", errno);
        throw RunFailed{};
    }
    std::uint8_t field[4];
    bool ended = false;
    for (std::uint8_t& b : field) {
        const int c = sourceByte();
        if (c < 0) ended = true;
        b = static_cast<std::uint8_t>(c & 0xFF);
    }
    ownFile_.write(field, sizeof field);
    const std::uint32_t length = readBigEndian32(field);
    // A damaged archive: the length is impossible, longer than the encoder can
    // make from a file of the entry's size (at most 1.5 characters per byte,
    // 3 body bytes and 2 tail bytes per character, plus the header), or the
    // copy runs past the end of the archive. Copy no further than that.
    const std::int64_t longest = 8 * static_cast<std::int64_t>(state.fileSize) + 1024;
    bool damaged = ended || length < 4 || length > 0x7FFFFFFFu || static_cast<std::int64_t>(length) > longest;
    if (!damaged) {
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(length) - 4; ++i) {
            reportProgress(report, i);
            const int c = sourceByte();
            if (c < 0 || sourceExhausted()) {
                damaged = true;
                break;
            }
            ownFile_.putByte(c);
        }
    }
    // A copy that could not be written (a full disk, a file-size limit) is
    // the system's failure, never shown as a damaged stream.
    if (!ownFile_.flush() || ownFile_.writeFailed()) {
        report.systemError("TVX tmpfile", errno ? errno : EIO);
        throw RunFailed{};
    }
    if (damaged) report.corruptStream(CorruptPart::Stream);
    ownFile_.rewind();
    return !damaged;
}

int TextSegmentFilter::decode() {
    if (firstCall_) {
        firstCall_ = false;
        if (!verifying()) copyDamaged_ = !copySegment();
    }
    if (copyDamaged_) return -1;
    return decoder_.next(verifying() ? *transformed() : ownFile_, bytesRead);
}

}  // namespace korvo
