// The full path of the running executable, with symbolic links resolved, so
// that files installed beside the real binary are found even when it is
// started through a link.
#pragma once

#include <string>

namespace korvo {

// The resolved path, or the empty string when it cannot be obtained.
std::string executablePath();
// The directory part of a path up to and including its last '/', or the
// empty string when the path has none.
std::string directoryOf(const std::string& path);

}  // namespace korvo
