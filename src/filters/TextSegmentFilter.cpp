// TextSegmentFilter: creation, the extraction copy and the decode entry.
#include "filters/TextSegmentFilter.hpp"

#include <cstdio>

#include "cli/ExitRequest.hpp"
#include "model/CodingState.hpp"
#include "textfilter/TextTransform.hpp"

namespace korvo {

namespace {
TextSegmentFilter* currentFilter = nullptr;
}

TextSegmentFilter::TextSegmentFilter(ArithmeticCoder* coder, CodingState& state) : Filter(coder, state) {
    textTransform().decoderState = 0;
    currentFilter = this;
}

TextSegmentFilter::~TextSegmentFilter() {
    textTransform().decoderState = 0;
    ownFile_.close();
    tempFile = nullptr;
    if (currentFilter == this) currentFilter = nullptr;
}

TextSegmentFilter* TextSegmentFilter::current() { return currentFilter; }

void TextSegmentFilter::encode(File& input, std::int32_t length) { encodeText(input, *tempFile, length); }

void TextSegmentFilter::copySegment() {
    ownFile_ = File::temporary();
    if (!ownFile_) {
        reportSystemError("TVX tmpfile");
        throw ExitRequest{1};
    }
    std::uint32_t length = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        const int c = sourceByte();
        if (c < 0) ended = true;
        length = (length << 8) | static_cast<std::uint32_t>(c & 0xFF);
        ownFile_.putByte(c);
    }
    // A damaged archive: the length is impossible, longer than the encoder can
    // make from a file of the entry's size (at most 1.5 characters per byte,
    // 3 body bytes and 2 tail bytes per character, plus the header), or the
    // copy runs past the end of the archive. Copy no further than that.
    const std::int64_t longest = 8 * static_cast<std::int64_t>(state.fileSize) + 1024;
    bool damaged = ended || length < 4 || length > 0x7FFFFFFFu || static_cast<std::int64_t>(length) > longest;
    if (!damaged) {
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(length) - 4; ++i) {
            progressCounter(i);
            const int c = sourceByte();
            if (c < 0 || sourceExhausted()) {
                damaged = true;
                break;
            }
            ownFile_.putByte(c);
        }
    }
    if (damaged) {
        std::printf("File is corrupted!\n");
        abortText = true;
    }
    ownFile_.rewind();
}

int TextSegmentFilter::decode() {
    if (firstCall_) {
        firstCall_ = false;
        if (!tempFile) copySegment();
    }
    if (tempFile) return decodeNextByte(*tempFile, bytesRead);
    return decodeNextByte(ownFile_, bytesRead);
}

}  // namespace korvo
