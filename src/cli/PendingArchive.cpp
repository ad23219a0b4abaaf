/*
 * Keeps an unfinished archive's path both in the signal registry and for removal after an error.
 */
#include "cli/PendingArchive.hpp"

#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace korvo {

bool PendingArchive::fits(std::size_t length) { return length < PATH_MAX; }

void PendingArchive::set(const std::string& path) {
    if (!fits(path.size())) return;
    registered_.track(registry_, AT_FDCWD, path);
    path_ = path;
}

void PendingArchive::clear() {
    registered_.forget();
    path_.clear();
}

void PendingArchive::remove() {
    // Unlinked before the registration is dropped, so a signal in between still covers it.
    if (!path_.empty()) ::unlink(path_.c_str());
    clear();
}

}  // namespace korvo
