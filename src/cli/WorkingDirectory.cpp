/*
 * Changes the process's working directory and keeps an open descriptor of the one before, through
 * which leave returns.
 */
#include "cli/WorkingDirectory.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvo {

bool WorkingDirectory::enter(const std::string& directory) {
    const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous < 0) return false;
    if (::chdir(directory.c_str()) != 0) {
        // close may change errno, and the caller needs the reason chdir failed.
        const int reason = errno;
        ::close(previous);
        errno = reason;
        return false;
    }
    leave();
    previous_ = previous;
    return true;
}

void WorkingDirectory::leave() {
    if (previous_ < 0) return;
    if (::fchdir(previous_) != 0) {
        // Nothing more can be done; the run is over.
    }
    ::close(previous_);
    previous_ = -1;
}

}  // namespace korvo
