// The names of a new archive: a directory among them stands for the regular
// files below it, in name order, recursively, as paths reached from the
// given name. What the walk leaves out by design, symbolic links and empty
// directories inside a directory (never followed), is said once, in one line
// for the whole walk; special files (devices, sockets, pipes) get a notice; a
// directory or entry that cannot be read is reported and counts as an input
// left out.
#pragma once

#include <string>
#include <vector>

namespace korvo {

struct ExpandedNames {
    std::vector<std::string> paths;
    bool leftOut = false;  // something below a directory could not be read
};

// Without `notices` (--quiet) what the walk leaves out by design is left
// out silently; what cannot be read is still reported.
ExpandedNames expandDirectories(const std::vector<std::string>& names, bool notices = true);

}  // namespace korvo
