// The body of an archive, coded entry by entry in header order with one
// coder: every entry line is read from the header, printed ("size TAB name:
// "), and its segment is compressed (a new archive) or decoded by the entry's
// action (an existing one). The header and the body are read through the same
// stream, so each step seeks to the position it left.
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.hpp"

namespace korvo {

class ArithmeticCoder;
class BodyProgress;
struct FilterContext;

enum class BodyMode {
    Compress,  // a new archive: code every named file
    Extract,   // extract missing files, compare existing ones
    Test,      // decode every entry, write nothing; data after the body fails
};

struct BodySummary {
    std::int64_t total = 0;  // the sum of the sizes of the entries coded
    int entries = 0;
    bool failed = false;  // an entry could not be written or decoded, or the body is truncated
};

// `headerPosition` is the start of the first entry line; the coder has been
// created on `archive` just after the header. Ends with the coder's flush.
// A new archive's file that cannot be opened fails the run. `progress` may
// be null.
BodySummary codeBody(File& archive, const std::string& archiveName, std::int64_t headerPosition, BodyMode mode,
                     ArithmeticCoder& coder, const FilterContext& context, BodyProgress* progress);

}  // namespace korvo
