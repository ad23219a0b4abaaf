#include "platform/FileMetadata.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvo {

std::uint32_t processUmask() {
    // Read where the system shows it, so that the mask is never changed
    // while another thread of the process creates a file.
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return mask & 0777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<std::uint32_t>(mask);
}

bool applyMetadata(File& file, const FileMetadata& metadata) {
    if (!metadata.permissions && !metadata.modified) return true;
    // Written out first: a later write would move the modification time.
    if (!file.flush()) {
        if (errno == 0) errno = EIO;
        return false;
    }
    const int fd = fileno(file.stream());
    if (metadata.permissions &&
        ::fchmod(fd, static_cast<mode_t>(*metadata.permissions & 0777 & ~processUmask())) != 0)
        return false;
    if (metadata.modified) {
        const struct timespec times[2] = {
            {0, UTIME_NOW},
            {static_cast<time_t>(metadata.modified->seconds), static_cast<long>(metadata.modified->nanoseconds)},
        };
        if (::futimens(fd, times) != 0) return false;
    }
    return true;
}

}  // namespace korvo
