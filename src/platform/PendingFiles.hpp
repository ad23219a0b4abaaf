// Files written under a temporary name that must not outlive a run that
// ends early: the archive being created and the entry being extracted. A
// terminating signal's handler removes them with removePendingFiles(), which
// only calls unlinkat and so is safe inside a handler.
#pragma once

#include <string>

namespace korvo {

// Registers `leaf` of the directory `directoryFd` (AT_FDCWD for the current
// directory) while it lives; the file is not removed by the destructor, only
// forgotten: removing it is the owner's job on the normal path.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(int directoryFd, const std::string& leaf) { track(directoryFd, leaf); }
    ~PendingFile() { forget(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Registers `leaf` (forgetting what was registered before).
    void track(int directoryFd, const std::string& leaf);
    void forget();

private:
    int slot_ = -1;
};

// Removes every registered file. Async-signal-safe.
void removePendingFiles();

}  // namespace korvo
