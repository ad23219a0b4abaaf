/*
 * Ties a registry ticket to the lifetime of one PendingFile, so that at most one file is
 * registered through it at a time.
 */
#include "platform/PendingFiles.hpp"

namespace korvo {

void PendingFile::track(PendingFiles& registry, int directoryFd, const std::string& leaf) {
    forget();
    ticket_ = registry.track(directoryFd, leaf);
    // After a refusal `registry_` stays null, and forget then has nothing to undo.
    if (ticket_ >= 0) registry_ = &registry;
}

void PendingFile::forget() {
    if (registry_) registry_->forget(ticket_);
    registry_ = nullptr;
    ticket_ = -1;
}

}  // namespace korvo
