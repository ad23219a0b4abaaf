/*
 * Keeps the registered files in slots whose index is the ticket: a slot is taken exactly while its
 * descriptor is not negative, and slots are reused but never erased, so other tickets stay valid.
 */
#include "library/ReaderPendingFiles.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace korvo {

int ReaderPendingFiles::track(int directoryFd, const std::string& leaf) {
    // AT_FDCWD is no real descriptor and cannot be duplicated; opening "." pins the directory, so
    // a later chdir does not misdirect the removal.
    const int own = directoryFd == AT_FDCWD ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                            : ::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return -1;
    std::size_t slot = 0;
    while (slot < files_.size() && files_[slot].directoryFd >= 0) ++slot;
    try {
        if (slot == files_.size()) files_.emplace_back();
        files_[slot].leaf = leaf;
    } catch (...) {
        ::close(own);
        return -1;
    }
    // Set last: if growing the table or copying the name throws, the slot still counts as free.
    files_[slot].directoryFd = own;
    return static_cast<int>(slot);
}

void ReaderPendingFiles::forget(int ticket) {
    if (ticket < 0 || static_cast<std::size_t>(ticket) >= files_.size()) return;
    Registered& file = files_[static_cast<std::size_t>(ticket)];
    if (file.directoryFd < 0) return;
    ::close(file.directoryFd);
    file.directoryFd = -1;
    file.leaf.clear();
}

void ReaderPendingFiles::removeAll() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (files_[i].directoryFd < 0) continue;
        ::unlinkat(files_[i].directoryFd, files_[i].leaf.c_str(), 0);
        forget(static_cast<int>(i));
    }
}

std::size_t ReaderPendingFiles::size() const {
    std::size_t registered = 0;
    for (const Registered& file : files_) registered += file.directoryFd >= 0 ? 1 : 0;
    return registered;
}

}  // namespace korvo
