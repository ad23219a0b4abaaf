// The body of a new archive, coded entry by entry in header order with one
// coder: every entry line is read back from the header, printed ("size TAB
// name: "), and its file compressed. The header and the body are read
// through the same stream, so each step seeks to the position it left. (An
// existing archive's body is decoded by extractBody.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.hpp"

namespace korvo {

class ArithmeticCoder;
class BodyProgress;
struct FilterContext;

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

// `headerPosition` is the start of the first entry line; the coder has been
// created on `archive` just after the header. Ends with the coder's flush.
// The entries are read from `sources` (one path per entry, in header order:
// the path given for it, not its stored name). `progress` may be null.
BodySummary codeBody(File& archive, std::int64_t headerPosition, const std::vector<std::string>& sources,
                     ArithmeticCoder& coder, const FilterContext& context, BodyProgress* progress);

}  // namespace korvo
