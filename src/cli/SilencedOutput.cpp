/*
 * While standard output points at /dev/null, saved_ holds a duplicate of the original descriptor;
 * otherwise it is -1.
 */
#include "cli/SilencedOutput.hpp"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace korvo {

void SilencedOutput::silence() {
    if (saved_ >= 0) return;
    std::fflush(stdout);
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0) return;
    saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(nothing, STDOUT_FILENO);
    ::close(nothing);
}

void SilencedOutput::restore() {
    if (saved_ < 0) return;
    // Text still buffered from the silenced stretch must go to /dev/null before the descriptor is
    // switched back.
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
}

}  // namespace korvo
