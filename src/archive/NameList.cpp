/*
 * Turns the given names into the input list of a new archive. expandDirectories passes a name that
 * is not a directory straight through and opens the others, whose trees expandInto descends depth
 * first, appending files as it meets them. One Walk is shared by all names and levels, so the
 * counts of links and empty directories add up to a single message at the end. Failures below a
 * directory are reported where they happen and set leftOut, and the walk goes on with the next
 * entry.
 */
#include "archive/NameList.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "archive/ArchiveReporter.hpp"
#include "archive/StoredName.hpp"
#include "platform/DirectoryHandle.hpp"

namespace korvo {

namespace {

// What a walk leaves out without a message of its own.
struct LeftOut {
    int symbolicLinks = 0;
    int emptyDirectories = 0;
};

// What stays the same for a whole walk.
struct Walk {
    const ExclusionPatterns& excluded;
    ExpandedNames& out;
    ArchiveReporter& report;
    LeftOut leftOut;
};

std::string withSlash(const std::string& path) { return path.back() == '/' ? path : path + "/"; }

// Patterns are matched against the stored name, not the path as typed: "../a/b" is tested as
// "a/b".
bool excludedPath(const ExclusionPatterns& excluded, const std::string& given) {
    return excluded.excludes(storedNameFor(given).name);
}

// The directory being walked: `dir`, shown as `shown` and stored from
// `given`, which is `below` (empty for the named directory itself) relative
// to the named `root`.
void expandInto(const DirectoryHandle& dir, const std::string& shown, const std::string& given,
                const std::string& root, const std::string& below, Walk& walk) {
    ExpandedNames& out = walk.out;
    LeftOut& leftOut = walk.leftOut;
    std::vector<std::string> entries;
    if (!dir.readNames(entries)) {
        // Reported at once, since errno holds the cause only until another call changes it.
        walk.report.systemError(shown, errno);
        out.leftOut = true;
        return;
    }
    // Counted before the patterns are applied, so a directory whose entries are all excluded is
    // not an empty one.
    if (entries.empty()) ++leftOut.emptyDirectories;
    // Sorting makes the order independent of how the file system lists entries. It compares bytes,
    // so "B" comes before "a".
    std::sort(entries.begin(), entries.end());
    const std::string prefix = withSlash(shown);
    const std::string givenPrefix = withSlash(given);
    for (const std::string& entry : entries) {
        const std::string path = prefix + entry;
        const std::string givenPath = givenPrefix + entry;
        // Tested before the entry is inspected or opened: an excluded directory is never entered,
        // and an unreadable excluded entry causes no error.
        if (excludedPath(walk.excluded, givenPath)) continue;
        // Path from the root without a leading slash: for root "src", entry "a.c" in "src/lib"
        // gives "lib/a.c".
        const std::string relative = below.empty() ? entry : below + "/" + entry;
        using Kind = DirectoryEntry::Kind;
        DirectoryEntry info;
        DirectoryHandle sub;
        if (!dir.inspect(entry, info)) {
            walk.report.systemError(path, errno);
            out.leftOut = true;
        } else if (info.kind == Kind::Directory) {
            // Opened without following a link: one that took its place since is left out as a link.
            const PathStatus opened = dir.openDirectory(entry, sub);
            if (opened == PathStatus::Ok) {
                expandInto(sub, path, givenPath, root, relative, walk);
            } else if (opened == PathStatus::SymbolicLink) {
                ++leftOut.symbolicLinks;
            } else {
                walk.report.systemError(path, errno);
                out.leftOut = true;
            }
        } else if (info.kind == Kind::Regular) {
            out.inputs.push_back({path, WalkedFile{root, relative, info.device, info.inode}, givenPath});
        } else if (info.kind == Kind::SymbolicLink) {
            ++leftOut.symbolicLinks;
        } else {
            walk.report.specialFileLeftOut(path);
        }
    }
}

}  // namespace

std::string pathBelow(const std::string& directory, const std::string& name) {
    if (directory.empty() || name.empty() || name.front() == '/') return name;
    return withSlash(directory) + name;
}

ExpandedNames expandDirectories(const std::vector<std::string>& names, ArchiveReporter& report,
                                const std::string& below, const ExclusionPatterns& excluded) {
    ExpandedNames out;
    Walk walk{excluded, out, report, {}};
    for (const std::string& given : names) {
        // An empty name skips the patterns and is passed on as an input below.
        if (!given.empty() && excludedPath(excluded, given)) continue;
        const std::string name = pathBelow(below, given);
        struct stat info;
        if (name.empty() || ::stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            // A name that is missing or cannot be examined also lands here without a message;
            // codeBody meets the failure when it opens the source. With `below` "/data", the name
            // "a.txt" gets the path "/data/a.txt" and keeps "a.txt" as given.
            out.inputs.push_back({name, std::nullopt, given});
            continue;
        }
        // The named directory itself is opened as named, links followed.
        const DirectoryHandle dir = DirectoryHandle::open(name);
        if (!dir.isOpen()) {
            report.systemError(name, errno);
            out.leftOut = true;
            continue;
        }
        expandInto(dir, name, given, name, "", walk);
    }
    if (walk.leftOut.symbolicLinks > 0 || walk.leftOut.emptyDirectories > 0)
        report.walkLeftOut(walk.leftOut.symbolicLinks, walk.leftOut.emptyDirectories);
    return out;
}

}  // namespace korvo
