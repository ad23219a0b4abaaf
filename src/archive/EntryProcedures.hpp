// EntryProcedures: the four things the archive does with one stored file, each
// through the filter of its segment type: compress it (transformed when the
// transform verifies, else raw), extract it, compare it with a file on disk,
// or skip it. Comparing reports its finding (which ends the entry's line);
// extracting and skipping leave the outcome to the caller, which knows
// whether the extracted file took its name.
#pragma once

#include <cstdint>
#include <string>

#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;

// Codes the type byte and the bytes of `size` bytes of `input` with the
// filter's segment type (state.segmentType), falling back to raw when the
// transformed stream does not decode back to the input.
// A transform used is reported.
void compressEntry(Filter& filter, File& input, std::int32_t size, ArchiveReporter& report);

// How a decoding procedure ended.
struct DecodeResult {
    bool complete = true;    // false: the archive ended before the entry did (decoding stopped there)
    std::string difference;  // comparison: what was found ("differ at ...", "file is longer"); empty when identical
    DecodeStatus stream = DecodeStatus::Ok;  // how the filter's own stream ended (see Filter::status)
};

DecodeResult extractEntry(Filter& filter, File& output, std::int32_t size);
DecodeResult compareEntry(Filter& filter, File& file, std::int32_t size, ArchiveReporter& report);
DecodeResult skipEntry(Filter& filter, std::int32_t size);

}  // namespace korvo
