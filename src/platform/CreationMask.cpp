#include "platform/CreationMask.hpp"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace korvo {

mode_t creationMask() {
    // The kernel shows it as the "Umask:" line of the process's status (in
    // octal); a system without that line is read the old way.
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace korvo
