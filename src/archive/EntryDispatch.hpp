// What is done with one entry of an existing archive: extract it to a new
// file, compare it with the file that exists, or decode and discard it
// (skip). Every entry is decoded whatever the action, so that the coder stays
// in step for the entries after it.
#pragma once

#include <string>

#include "archive/BodySummary.hpp"
#include "archive/ExtractionTarget.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/File.hpp"

namespace korvo {

enum class EntryAction { Extract, Compare, Skip };

// The action for an entry of an existing archive and the file it works on.
struct EntryTarget {
    EntryAction action;
    File file;            // Compare: the existing file; else closed
    std::string refusal;  // Skip: why the entry is neither compared nor extracted
    // Skip: the entry's line ends with "not compared: <refusal>" instead of
    // "skipped": a symbolic link is at the name or is one of its parents.
    bool notCompared = false;
    PathStatus refused = PathStatus::Ok;  // Skip: why, as the name resolved (Ok: tested, nothing refused)
};

// Resolves the stored name below `base` one component at a time, never
// through a symbolic link: an existing regular file is compared; at a
// missing name a temporary file is created in `output` beside it (missing
// parents made) and the entry is extracted into it; anything else (a name
// that would lead outside, a symbolic link, something that is not a
// regular file, a file that cannot be created) is skipped, with the reason.
// Not even whether a file outside exists is revealed.
EntryTarget chooseTarget(const DirectoryHandle& base, const std::string& name, ExtractionTarget& output);

// The words for a PathStatus other than Ok and Missing (errno for Failed).
std::string pathProblem(PathStatus status);
// Its kind of failure.
BodyFault pathFault(PathStatus status);

}  // namespace korvo
