// What is done with one entry of an existing archive: extract it to a new
// file, compare it with the file that exists, or decode and discard it
// (skip). Every entry is decoded whatever the action, so that the coder stays
// in step for the entries after it.
#pragma once

#include <string>

#include "platform/File.hpp"

namespace korvo {

enum class EntryAction { Extract, Compare, Skip };

// The action for an entry of an existing archive and the file it works on.
struct EntryTarget {
    EntryAction action;
    File file;  // the file compared or created; closed for Skip
};

// An existing file is compared; a missing one is created below the current
// directory and extracted; a stored name that would lead outside it, or a
// file that cannot be created, is reported and skipped. Not even whether a
// file outside exists is revealed.
EntryTarget chooseTarget(const std::string& name);

}  // namespace korvo
