// reportSystemError: how a failed system call on a file or directory is told
// to the user, on standard error after what standard output holds so far.
#pragma once

#include <string>

namespace korvo {

// Prints "name: <system message for errno>\n" on standard error, the name
// with its control bytes shown (see printable).
void reportSystemError(const std::string& name);
void reportSystemError(const std::string& name, int errorNumber);

}  // namespace korvo
