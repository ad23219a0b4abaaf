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

// What a walk leaves out without a message of its own.
struct LeftOut {
    int symbolicLinks = 0;
    int emptyDirectories = 0;
    bool notices = true;  // else nothing left out by design is said
};

void expandInto(const std::string& directory, ExpandedNames& out, LeftOut& leftOut) {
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
    if (entries.empty()) ++leftOut.emptyDirectories;
    std::sort(entries.begin(), entries.end());
    const std::string prefix = directory.back() == '/' ? directory : directory + "/";
    for (const std::string& entry : entries) {
        const std::string path = prefix + entry;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) {
            reportSystemError(path);
            out.leftOut = true;
        } else if (S_ISDIR(info.st_mode)) {
            expandInto(path, out, leftOut);
        } else if (S_ISREG(info.st_mode)) {
            out.paths.push_back(path);
        } else if (S_ISLNK(info.st_mode)) {
            ++leftOut.symbolicLinks;
        } else if (leftOut.notices) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: not a regular file, left out\n", printable(path).c_str());
        }
    }
}

const char* plural(int count) { return count == 1 ? "" : "s"; }

void reportLeftOut(const LeftOut& leftOut) {
    if (!leftOut.notices || (leftOut.symbolicLinks == 0 && leftOut.emptyDirectories == 0)) return;
    std::string what;
    if (leftOut.symbolicLinks > 0) {
        what = std::to_string(leftOut.symbolicLinks) + " symbolic link" + plural(leftOut.symbolicLinks);
    }
    if (leftOut.emptyDirectories > 0) {
        if (!what.empty()) what += " and ";
        what += std::to_string(leftOut.emptyDirectories) + " empty director" +
                (leftOut.emptyDirectories == 1 ? "y" : "ies");
    }
    std::fflush(stdout);
    std::fprintf(stderr, "Left out below the directories: %s (an archive stores regular files only)\n",
                 what.c_str());
}

}  // namespace

ExpandedNames expandDirectories(const std::vector<std::string>& names, bool notices) {
    ExpandedNames out;
    LeftOut leftOut;
    leftOut.notices = notices;
    for (const std::string& name : names) {
        struct stat info;
        if (!name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            expandInto(name, out, leftOut);
        } else {
            out.paths.push_back(name);
        }
    }
    reportLeftOut(leftOut);
    return out;
}

}  // namespace korvo
