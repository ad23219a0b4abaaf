// TextSegmentFilter: the filter of text segments (types 3 and 4). It hands
// the file to the text transform's encoder and pulls decoded bytes from the
// transform's decoder; during extraction it first copies the whole segment
// from the coder into its own temporary file, because the line-break tail at
// the end of the stream is needed before the first byte can be decoded.
#pragma once

#include <cstdint>

#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

class TextSegmentFilter : public Filter {
public:
    TextSegmentFilter(ArithmeticCoder* coder, CodingState& state);
    ~TextSegmentFilter() override;
    TextSegmentFilter(const TextSegmentFilter&) = delete;
    TextSegmentFilter& operator=(const TextSegmentFilter&) = delete;

    void encode(File& input, std::int32_t length) override;
    int decode() override;

    // The filter through which the text decoder currently pulls its input.
    static TextSegmentFilter* current();

private:
    // Copies the segment (length field and stream) from the coder.
    void copySegment();

    File ownFile_;
    bool firstCall_ = true;
};

}  // namespace korvo
