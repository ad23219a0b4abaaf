// What the body loops do and what they tell their caller: the mode a body is
// coded in and the summary of the entries it coded, from which the command
// line makes the statistics line and the exit code.
#pragma once

#include <cstdint>

namespace korvo {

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

}  // namespace korvo
