// The body of an archive, coded entry by entry in header order with one
// coder: every entry line is read from the header, printed ("size TAB name:
// "), and its segment is compressed (a new archive) or decoded by the entry's
// action (an existing one). The header and the body are read through the same
// stream, so each step seeks to the position it left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.hpp"

namespace korvo {

class ArithmeticCoder;
struct FilterContext;

struct BodySummary {
    std::int64_t total = 0;  // the sum of the sizes of the entries coded
    bool failed = false;     // an entry could not be written, or the body is truncated
    bool inputChanged = false;  // creation: a file changed size (or went away) while it was read
};

// `headerPosition` is the start of the first entry line; the coder has been
// created on `archive` just after the header. Ends with the coder's flush.
// A new archive's entries are read from `sources` (one path per entry, in
// header order); an existing archive's are decoded and `sources` is unused.
BodySummary codeBody(File& archive, const std::string& archiveName, std::int64_t headerPosition, bool extracting,
                     ArithmeticCoder& coder, const FilterContext& context,
                     const std::vector<std::string>& sources = {});

}  // namespace korvo
