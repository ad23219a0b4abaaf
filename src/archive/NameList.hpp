// The names of a new archive: a directory among them stands for the regular
// files below it, in name order, recursively, as paths reached from the
// given name. What the walk leaves out by design, symbolic links inside a
// directory (never followed) and special files (devices, sockets, pipes),
// gets a notice on standard error; a directory or entry that cannot be read
// is reported and counts as an input left out.
#pragma once

#include <string>
#include <vector>

namespace korvo {

struct ExpandedNames {
    std::vector<std::string> paths;
    bool leftOut = false;  // something below a directory could not be read
};

ExpandedNames expandDirectories(const std::vector<std::string>& names);

}  // namespace korvo
