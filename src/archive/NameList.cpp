#include "archive/NameList.hpp"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

#include "archive/SystemError.hpp"
#include "platform/File.hpp"
#include "platform/PrintableName.hpp"

namespace korvo {

namespace {

void notice(const std::string& path, const char* what) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s, left out\n", printable(path).c_str(), what);
}

void expandInto(const std::string& directory, ExpandedNames& out) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        reportSystemError(directory);
        out.leftOut = true;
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
            out.leftOut = true;
        } else if (S_ISDIR(info.st_mode)) {
            expandInto(path, out);
        } else if (S_ISREG(info.st_mode)) {
            out.paths.push_back(path);
        } else if (S_ISLNK(info.st_mode)) {
            notice(path, "symbolic link not followed");
        } else {
            notice(path, "not a regular file");
        }
    }
}

}  // namespace

ExpandedNames expandDirectories(const std::vector<std::string>& names) {
    ExpandedNames out;
    for (const std::string& name : names) {
        struct stat info;
        if (!name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            expandInto(name, out);
        } else {
            out.paths.push_back(name);
        }
    }
    return out;
}

}  // namespace korvo
