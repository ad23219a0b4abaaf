#include "cli/StandardOutput.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Diagnostic.hpp"

namespace korvo {

namespace {

// `error`: errno of the failed flush or close, 0 when the loss was seen
// earlier and its reason is no longer known.
void reportLost(int error) {
    diagnosticAlone(std::string("standard output: ") + std::strerror(error != 0 ? error : EIO) + "\n");
}

}  // namespace

bool flushStandardOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout)) return true;
    reportLost(flushed ? 0 : error);
    std::clearerr(stdout);
    return false;
}

bool closeStandardOutput() {
    const bool earlier = std::ferror(stdout) != 0;
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    if (closed && !earlier) return true;
    reportLost(closed ? 0 : errno);
    return false;
}

}  // namespace korvo
