/*
 * Finds the running binary through the /proc link and splits directories off paths.
 */
#include "platform/ExecutablePath.hpp"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace korvo {

std::string executablePath() {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return std::string();
    // readlink does not terminate its result; the extra byte of the buffer leaves room for this
    // zero.
    buffer[n] = 0;
    char resolved[PATH_MAX + 1];
    if (::realpath(buffer, resolved)) return std::string(resolved);
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    // Keeping the slash lets a file name be appended directly: "/opt/korvo" gives "/opt/".
    return path.substr(0, slash + 1);
}

}  // namespace korvo
