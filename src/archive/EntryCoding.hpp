// EntryCoding: the four things the archive does with one stored file, each
// through the filter of its segment type: compress it (transformed when the
// transform verifies, else raw), extract it, compare it with a file on disk,
// or skip it. Each prints the entry's outcome on standard output, after the
// name the caller has printed.
#pragma once

#include <cstdint>

#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

// Codes the type byte and the bytes of `size` bytes of `input` with the
// filter's segment type (state.segmentType), falling back to raw when the
// transformed stream does not decode back to the input.
void compressEntry(Filter& filter, File& input, std::int32_t size);

// The decoding procedures return false when the archive ended before the
// entry did (a truncated body); they stop decoding at that point.
bool extractEntry(Filter& filter, File& output, std::int32_t size);
bool compareEntry(Filter& filter, File& file, std::int32_t size);
bool skipEntry(Filter& filter, std::int32_t size);

}  // namespace korvo
