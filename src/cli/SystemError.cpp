/*
 * Builds one diagnostic line from a name and an errno value.
 */
#include "cli/SystemError.hpp"

#include <cerrno>

#include "cli/Diagnostic.hpp"
#include "library/MessageText.hpp"

namespace korvo {

void reportSystemError(const std::string& name) { reportSystemError(name, errno); }

void reportSystemError(const std::string& name, int errorNumber) {
    // Passed through %s, so percent signs in a name print literally.
    diagnostic("%s\n", message::systemError(name, errorNumber).c_str());
}

}  // namespace korvo
