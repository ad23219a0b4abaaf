// EntryProcedures: the three things the archive does with one stored file of
// an existing archive, each through the filter of its segment type: extract
// it, compare it with a file on disk, or skip it. Comparing reports its
// finding (which ends the entry's line); extracting and skipping leave the
// outcome to the caller, which knows whether the extracted file took its
// name.
#pragma once

#include <cstdint>
#include <string>

#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;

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
