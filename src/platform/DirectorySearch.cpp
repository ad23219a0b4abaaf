/*
 * Reads one directory without descending, keeps the matching names that lead to regular files, and
 * sorts them because readdir promises no order.
 */
#include "platform/DirectorySearch.hpp"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace korvo {

std::vector<std::string> findFiles(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        struct stat info;
        // Joined without a separator, so `directory` must be empty or end in '/'. stat follows
        // links, so a link to a regular file counts.
        std::string full = directory + name;
        if (::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace korvo
