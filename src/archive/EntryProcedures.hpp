// EntryProcedures: the three things the archive does with one stored file of
// an existing archive, each through the filter of its segment type: extract
// it, compare it with a file on disk, or skip it. Comparing reports its
// finding (which ends the entry's line); extracting and skipping leave the
// outcome to the caller, which knows whether the extracted file took its
// name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archive/ArchiveReporter.hpp"
#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

// How a decoding procedure ended.
struct DecodeResult {
    bool complete = true;    // false: the archive ended before the entry did (decoding stopped there)
    std::string difference;  // comparison: what was found ("differ at ...", "file is longer"); empty when identical
    DecodeStatus stream = DecodeStatus::Ok;  // how the filter's own stream ended (see Filter::status)
    // comparison: the first difference found (none: identical or longer)
    std::optional<EntryDifference> firstDifference;
};

// Each procedure adds the bytes it decodes to `hash` when one is given.
// A comparison tells its finding to `report` as it finds it, or, when
// `report` is null, leaves that to reportComparison.
class ContentHash;
DecodeResult extractEntry(Filter& filter, File& output, std::int32_t size, ContentHash* hash = nullptr);
DecodeResult compareEntry(Filter& filter, File& file, std::int32_t size, ArchiveReporter* report,
                          ContentHash* hash = nullptr);
DecodeResult skipEntry(Filter& filter, std::int32_t size, ContentHash* hash = nullptr);
// Tells the finding of a comparison that ran to its end (ends the line).
void reportComparison(const DecodeResult& result, ArchiveReporter& report);

}  // namespace korvo
