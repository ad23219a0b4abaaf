// Files written under a temporary name that must not outlive a run that
// ends early: the archive being created and the entry being extracted. The
// run's caller keeps the registry of them (PendingFiles), which a
// terminating signal's handler reads to remove them; the layers below
// register their files in it through a PendingFile.
#pragma once

#include <string>

namespace korvo {

class PendingFiles {
public:
    // Registers `leaf` of the directory `directoryFd` (AT_FDCWD for the
    // current directory); returns the ticket that forgets it, or -1 when the
    // registry cannot hold it (it is then left by a signal, as before).
    virtual int track(int directoryFd, const std::string& leaf) = 0;
    // Forgets a registered file without removing it.
    virtual void forget(int ticket) = 0;

protected:
    ~PendingFiles() = default;
};

// One registered file while it lives; the file is not removed by the
// destructor, only forgotten: removing it is the owner's job on the normal
// path.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() { forget(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Registers `leaf` in `registry` (forgetting what was registered before).
    void track(PendingFiles& registry, int directoryFd, const std::string& leaf);
    void forget();

private:
    PendingFiles* registry_ = nullptr;
    int ticket_ = -1;
};

}  // namespace korvo
