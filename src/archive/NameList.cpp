#include "archive/NameList.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "archive/ArchiveReporter.hpp"
#include "platform/DirectoryHandle.hpp"

namespace korvo {

namespace {

// What a walk leaves out without a message of its own.
struct LeftOut {
    int symbolicLinks = 0;
    int emptyDirectories = 0;
};

// The directory being walked: `dir`, shown as `shown`, which is `below`
// (empty for the named directory itself) relative to the named `root`.
void expandInto(const DirectoryHandle& dir, const std::string& shown, const std::string& root,
                const std::string& below, ExpandedNames& out, LeftOut& leftOut, ArchiveReporter& report) {
    std::vector<std::string> entries;
    if (!dir.readNames(entries)) {
        report.systemError(shown, errno);
        out.leftOut = true;
        return;
    }
    if (entries.empty()) ++leftOut.emptyDirectories;
    std::sort(entries.begin(), entries.end());
    const std::string prefix = shown.back() == '/' ? shown : shown + "/";
    for (const std::string& entry : entries) {
        const std::string path = prefix + entry;
        const std::string relative = below.empty() ? entry : below + "/" + entry;
        using Kind = DirectoryEntry::Kind;
        DirectoryEntry info;
        DirectoryHandle sub;
        if (!dir.inspect(entry, info)) {
            report.systemError(path, errno);
            out.leftOut = true;
        } else if (info.kind == Kind::Directory) {
            // Opened without following a link: one that took its place since is left out as a link.
            const PathStatus opened = dir.openDirectory(entry, sub);
            if (opened == PathStatus::Ok) {
                expandInto(sub, path, root, relative, out, leftOut, report);
            } else if (opened == PathStatus::SymbolicLink) {
                ++leftOut.symbolicLinks;
            } else {
                report.systemError(path, errno);
                out.leftOut = true;
            }
        } else if (info.kind == Kind::Regular) {
            out.inputs.push_back({path, WalkedFile{root, relative, info.device, info.inode}});
        } else if (info.kind == Kind::SymbolicLink) {
            ++leftOut.symbolicLinks;
        } else {
            report.specialFileLeftOut(path);
        }
    }
}

}  // namespace

ExpandedNames expandDirectories(const std::vector<std::string>& names, ArchiveReporter& report) {
    ExpandedNames out;
    LeftOut leftOut;
    for (const std::string& name : names) {
        struct stat info;
        if (name.empty() || ::stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            out.inputs.push_back({name, std::nullopt});
            continue;
        }
        // The named directory itself is opened as named, links followed.
        const DirectoryHandle dir = DirectoryHandle::open(name);
        if (!dir.isOpen()) {
            report.systemError(name, errno);
            out.leftOut = true;
            continue;
        }
        expandInto(dir, name, name, "", out, leftOut, report);
    }
    if (leftOut.symbolicLinks > 0 || leftOut.emptyDirectories > 0)
        report.walkLeftOut(leftOut.symbolicLinks, leftOut.emptyDirectories);
    return out;
}

}  // namespace korvo
