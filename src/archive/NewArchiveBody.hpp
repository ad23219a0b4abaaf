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
class ArithmeticCoder;
class BodyProgress;
struct FilterContext;
struct NewEntry;

// The coder has been created on `archive` just after the header, whose
// `entries` are coded in their order, each read from its source (the path
// given for it, not its stored name). Ends with the coder's flush.
// `progress` may be null.
BodySummary codeBody(File& archive, const std::vector<NewEntry>& entries, ArithmeticCoder& coder,
                     const FilterContext& context, ArchiveReporter& report, BodyProgress* progress);

}  // namespace korvo
