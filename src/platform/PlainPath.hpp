// A path however it is spelt: its components without the empty and "."
// ones, so that "./src//a.o" and "src/./a.o" name what "src/a.o" names.
#pragma once

#include <string>
#include <vector>

namespace korvo {

// The components of `path` without the empty and "." ones ("/" counts for
// nothing either: "/a//b" gives "a", "b").
std::vector<std::string> pathComponents(const std::string& path);

// Those components joined by '/', a leading '/' kept: "./src//a.o" is
// "src/a.o", "/etc/./x" is "/etc/x".
std::string plainPath(const std::string& path);

}  // namespace korvo
