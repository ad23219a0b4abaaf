/*
 * Each record owns a duplicate of its parent's descriptor from add until keep closes it.
 * removeEmpty walks the records backwards and ends in keep, so both outcomes release the
 * descriptors.
 */
#include "platform/CreatedDirectories.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo {

void CreatedDirectories::add(int parentFd, const std::string& leaf) {
    struct stat info;
    if (::fstatat(parentFd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) return;
    const int fd = ::fcntl(parentFd, F_DUPFD_CLOEXEC, 0);
    // Without a descriptor the directory goes unrecorded and simply stays on disk.
    if (fd < 0) return;
    made_.push_back({fd, leaf, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
}

void CreatedDirectories::removeEmpty() {
    bool removing = true;
    // With a and then a/b recorded, a/b goes first; if it stays, a cannot be empty and the loop
    // ends.
    for (auto it = made_.rbegin(); it != made_.rend() && removing; ++it) {
        struct stat info;
        // Only the directory made here: not one that took its name meanwhile.
        removing = ::fstatat(it->parentFd, it->leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISDIR(info.st_mode) && static_cast<std::uint64_t>(info.st_dev) == it->device &&
                   static_cast<std::uint64_t>(info.st_ino) == it->inode &&
                   ::unlinkat(it->parentFd, it->leaf.c_str(), AT_REMOVEDIR) == 0;
    }
    keep();
}

void CreatedDirectories::keep() {
    for (const Made& made : made_) ::close(made.parentFd);
    made_.clear();
}

}  // namespace korvo
