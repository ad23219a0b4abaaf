// TextSegmentFilter: the filter of text segments (types 3 and 4). It hands
// the file to a text encoder and pulls decoded bytes from its own text
// decoder; during extraction it first copies the whole segment from its source
// into its own temporary file, because the line-break tail at the end of the
// stream is needed before the first byte can be decoded. When it is done,
// the text run learns how its stream ended.
#pragma once

#include <cstdint>

#include "filters/Filter.hpp"
#include "platform/File.hpp"
#include "textfilter/TextDecoder.hpp"

namespace korvo {

class TextSegmentFilter : public Filter {
public:
    TextSegmentFilter(ByteSource* source, const FilterContext& context);
    ~TextSegmentFilter() override;
    TextSegmentFilter(const TextSegmentFilter&) = delete;
    TextSegmentFilter& operator=(const TextSegmentFilter&) = delete;

    void encode(File& input, std::int32_t length, File& output) override;
    int decode() override;

    // How the stream decoded so far has ended.
    DecodeStatus status() const override { return copyDamaged_ ? DecodeStatus::Corrupt : decoder_.status(); }

private:
    // Copies the segment (length field and stream) from the source; false
    // when the segment is damaged.
    bool copySegment();

    TextDecoder decoder_;
    File ownFile_;
    bool firstCall_ = true;
    bool copyDamaged_ = false;
};

}  // namespace korvo
