// Directory search by a wildcard pattern of the shell's kind ("tvx-*.dic").
#pragma once

#include <string>
#include <vector>

namespace korvo {

// Names (without the directory) of the regular files in `directory` whose
// names match `pattern`, sorted by byte order so that every run enumerates
// them identically. A directory that cannot be read gives no names.
std::vector<std::string> findFiles(const std::string& directory, const std::string& pattern);

}  // namespace korvo
