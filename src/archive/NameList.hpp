// The names of a new archive: a directory among them stands for the regular
// files below it, in name order, recursively, as paths reached from the
// given name. Symbolic links and empty directories inside a directory are
// left out, and said so once, in one line for the whole walk; special files
// (devices, sockets, pipes) are reported one by one and left out.
#pragma once

#include <string>
#include <vector>

namespace korvo {

std::vector<std::string> expandDirectories(const std::vector<std::string>& names);

}  // namespace korvo
