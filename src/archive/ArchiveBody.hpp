// The body of a new archive, coded entry by entry in header order with one
// coder: every entry is told to the reporter as it begins and ends, and its
// file compressed. (An existing archive's body is decoded by extractBody.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class ArithmeticCoder;
class BodyProgress;
struct FilterContext;
struct NewEntry;

enum class BodyMode {
    Compress,  // a new archive: code every named file
    Extract,   // extract missing files, compare existing ones
    Test,      // decode every entry, write nothing
};

struct BodySummary {
    std::int64_t total = 0;  // the sum of the sizes of the entries coded
    int entries = 0;
    bool failed = false;  // an entry ended neither extracted nor identical, or the body is damaged
    bool inputChanged = false;  // creation: a file changed size (or went away) while it was read
};

// The coder has been created on `archive` just after the header, whose
// `entries` are coded in their order, each read from its source (the path
// given for it, not its stored name). Ends with the coder's flush.
// `progress` may be null.
BodySummary codeBody(File& archive, const std::vector<NewEntry>& entries, ArithmeticCoder& coder,
                     const FilterContext& context, ArchiveReporter& report, BodyProgress* progress);

}  // namespace korvo
