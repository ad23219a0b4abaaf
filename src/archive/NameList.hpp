// The names of a new archive: a directory among them stands for the regular
// files below it, in name order, recursively, as paths reached from the
// given name. The walk goes from directory descriptors, one component at a
// time, and never through a symbolic link below the named directory; each
// file it finds keeps where and which file it was (see WalkedFile), so that
// it is later opened only there. What the walk leaves out by design,
// symbolic links and empty directories inside a directory (never followed),
// is said once, in one line for the whole walk; special files (devices,
// sockets, pipes) get a notice; a directory or entry that cannot be read is
// reported and counts as an input left out. An input the exclusion patterns
// match (a directory: with all below it) is left out without a word. Names
// can be read below a directory other than the current one: relative names
// are then joined to it, and stored as given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/ExclusionPatterns.hpp"
#include "platform/InputFile.hpp"

namespace korvo {

class ArchiveReporter;

// One input of a new archive: the path it is opened and shown under, the
// path its stored name is made from (the same unless the names are read
// below another directory), and for a file a walk found, where the walk saw
// it.
struct InputName {
    std::string path;
    std::optional<WalkedFile> walked;  // empty for a name given: opened as named
    std::string given;                 // empty: the same as `path`

    const std::string& storedFrom() const { return given.empty() ? path : given; }
};

struct ExpandedNames {
    std::vector<InputName> inputs;
    bool leftOut = false;  // something below a directory could not be read
};

// `below`: the directory relative names are read below; empty for the
// current one.
ExpandedNames expandDirectories(const std::vector<std::string>& names, ArchiveReporter& report,
                                const std::string& below = {}, const ExclusionPatterns& excluded = {});

// `name` as read below `directory`: joined to it unless it is absolute or
// `directory` is empty.
std::string pathBelow(const std::string& directory, const std::string& name);

}  // namespace korvo
