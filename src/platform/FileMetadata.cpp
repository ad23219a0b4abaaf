/*
 * Sets permissions and modification time through the descriptor of the still open file, so no path
 * is looked up again.
 */
#include "platform/FileMetadata.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/CreationMask.hpp"

namespace korvo {

bool applyMetadata(File& file, const FileMetadata& metadata) {
    if (!metadata.permissions && !metadata.modified) return true;
    // Written out first: a later write would move the modification time.
    if (!file.flush()) {
        // flush also fails for a write that went wrong earlier, when errno may be 0; the caller is
        // still promised a reason.
        if (errno == 0) errno = EIO;
        return false;
    }
    const int fd = fileno(file.stream());
    if (metadata.permissions &&
        ::fchmod(fd, static_cast<mode_t>(*metadata.permissions & 0777 & ~creationMask())) != 0)
        return false;
    if (metadata.modified) {
        // futimens takes the access time first, here the present moment, then the modification
        // time.
        const struct timespec times[2] = {
            {0, UTIME_NOW},
            {static_cast<time_t>(metadata.modified->seconds), static_cast<long>(metadata.modified->nanoseconds)},
        };
        if (::futimens(fd, times) != 0) return false;
    }
    return true;
}

}  // namespace korvo
