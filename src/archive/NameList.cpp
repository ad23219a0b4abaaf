#include "archive/NameList.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "archive/ArchiveReporter.hpp"

namespace korvo {

namespace {

// What a walk leaves out without a message of its own.
struct LeftOut {
    int symbolicLinks = 0;
    int emptyDirectories = 0;
};

void expandInto(const std::string& directory, ExpandedNames& out, LeftOut& leftOut, ArchiveReporter& report) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        report.systemError(directory, errno);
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
            report.systemError(path, errno);
            out.leftOut = true;
        } else if (S_ISDIR(info.st_mode)) {
            expandInto(path, out, leftOut, report);
        } else if (S_ISREG(info.st_mode)) {
            out.paths.push_back(path);
        } else if (S_ISLNK(info.st_mode)) {
            ++leftOut.symbolicLinks;
        } else {
            report.inputLeftOut(path, "not a regular file");
        }
    }
}

}  // namespace

ExpandedNames expandDirectories(const std::vector<std::string>& names, ArchiveReporter& report) {
    ExpandedNames out;
    LeftOut leftOut;
    for (const std::string& name : names) {
        struct stat info;
        if (!name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            expandInto(name, out, leftOut, report);
        } else {
            out.paths.push_back(name);
        }
    }
    if (leftOut.symbolicLinks > 0 || leftOut.emptyDirectories > 0)
        report.walkLeftOut(leftOut.symbolicLinks, leftOut.emptyDirectories);
    return out;
}

}  // namespace korvo
