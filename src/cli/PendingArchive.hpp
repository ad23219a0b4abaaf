// The pending archive of one run. A new archive is written under a
// temporary name and renamed into place when the run has completed; until
// then it is one of the pending files a terminating signal removes, and an
// error removes it by its path.
#pragma once

#include <cstddef>
#include <string>

#include "platform/PendingFiles.hpp"

namespace korvo {

class PendingArchive {
public:
    explicit PendingArchive(PendingFiles& registry) : registry_(registry) {}

    // True when a path of this length can be held as the pending archive.
    static bool fits(std::size_t length);
    void set(const std::string& path);
    // The archive is in place under its final name: nothing to remove.
    void clear();
    // Removes the pending archive, if any (after an error).
    void remove();

private:
    PendingFiles& registry_;
    PendingFile registered_;
    std::string path_;
};

}  // namespace korvo
