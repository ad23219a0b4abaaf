#include "archive/NameList.hpp"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

#include "archive/SystemError.hpp"
#include "platform/File.hpp"

namespace korvo {

namespace {

void expandInto(const std::string& directory, std::vector<std::string>& out) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        reportSystemError(directory);
        return;
    }
    std::vector<std::string> entries;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back(name);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    const std::string prefix = directory.back() == '/' ? directory : directory + "/";
    for (const std::string& entry : entries) {
        const std::string path = prefix + entry;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) {
            reportSystemError(path);
        } else if (S_ISDIR(info.st_mode)) {
            expandInto(path, out);
        } else if (S_ISREG(info.st_mode)) {
            out.push_back(path);
        } else if (!S_ISLNK(info.st_mode)) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: not a regular file, left out\n", path.c_str());
        }
    }
}

}  // namespace

std::vector<std::string> expandDirectories(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        struct stat info;
        if (!name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            expandInto(name, out);
        } else {
            out.push_back(name);
        }
    }
    return out;
}

}  // namespace korvo
