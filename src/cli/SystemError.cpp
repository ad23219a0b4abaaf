#include "cli/SystemError.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Diagnostic.hpp"
#include "platform/PrintableName.hpp"

namespace korvo {

void reportSystemError(const std::string& name) { reportSystemError(name, errno); }

void reportSystemError(const std::string& name, int errorNumber) {
    diagnostic("%s: %s\n", printable(name).c_str(), std::strerror(errorNumber));
}

}  // namespace korvo
