// The body of a new archive, coded entry by entry in header order with one
// coder: every entry is told to the reporter as it begins and ends, and its
// file compressed. (An existing archive's body is decoded by extractBody.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/BodySummary.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class BodyProgress;
struct CodingRun;
struct NewEntry;

// Codes the body of a new archive at `level` after the header, which ends
// at the current position of `archive` and lists `entries`: they are coded
// in their order, each read from its source (the path given for it, not its
// stored name), and the coder is flushed. `progress` may be null.
BodySummary codeBody(File& archive, const std::vector<NewEntry>& entries, int level, const CodingRun& run,
                     ArchiveReporter& report, BodyProgress* progress);

}  // namespace korvo
