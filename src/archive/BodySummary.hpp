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

// What kind of failure an entry or the body of an existing archive met, for
// a caller that tells them apart (the reporter has been told the words).
enum class BodyFault {
    None,
    Exists,      // something at an entry's name holds other bytes, is no regular file, or appeared meanwhile
    Name,        // an entry's name would lead outside the directory or holds a NUL byte
    System,      // a file could not be created, written or given its name
    Damaged,     // an entry's bytes or the archive do not match, a corrupt stream, trailing data
    Truncated,   // the body ends inside an entry
    Dictionary,  // a text stream's dictionary could not be loaded
};

struct BodySummary {
    std::int64_t total = 0;  // the sum of the sizes of the entries coded
    int entries = 0;
    bool failed = false;  // an entry ended neither extracted nor identical, or the body is damaged
    bool inputChanged = false;  // creation: a file changed size (or went away) while it was read
    BodyFault firstFault = BodyFault::None;  // existing archives: the kind of the first failure

    void fail(BodyFault fault) {
        if (!failed) firstFault = fault;
        failed = true;
    }
};

}  // namespace korvo
