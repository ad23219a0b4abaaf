// DirectoryHandle: a directory held open by its descriptor, below which
// relative names are resolved one component at a time: never through a
// symbolic link, never above the directory (no absolute names, no ".."), and
// with no window between a check and the open that could let another
// process swap a component for a link. What is created is created relative
// to its parent's descriptor, exclusively, and a finished file takes its
// final name without replacing anything that appeared there meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.hpp"

namespace korvo {

// How the resolution of a name ended. On Failed, errno holds the reason.
enum class PathStatus {
    Ok,
    Outside,       // absolute, empty or with a ".." component
    HoldsNul,      // holds a NUL byte: no file has such a name
    SymbolicLink,  // a component (a parent, or the name itself) is a symbolic link
    NotDirectory,  // a parent is something other than a directory
    NotRegular,    // the name is a directory, a device, a FIFO or a socket
    Missing,       // the name (or, without creation, a parent) does not exist
    Exists,        // creation: something is already at the name
    Failed,
};

class CreatedDirectories;

// What an entry of a directory is, seen without following a link.
struct DirectoryEntry {
    enum class Kind { Directory, Regular, SymbolicLink, Other };
    Kind kind = Kind::Other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class DirectoryHandle {
public:
    DirectoryHandle() = default;
    ~DirectoryHandle();
    DirectoryHandle(DirectoryHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    // The directory at `path` as the user named it (symbolic links in it are
    // followed: it is the user's choice, not an archive's). On failure the
    // handle is closed and errno holds the reason.
    static DirectoryHandle open(const std::string& path);

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // The directory that holds `name` (relative to this one), and the last
    // component of the name in `leaf`. With `createMissing`, missing parent
    // directories are made (and recorded in `made`, when given, outermost
    // first); else a missing one ends with Missing.
    PathStatus openParent(const std::string& name, bool createMissing, DirectoryHandle& parent,
                          std::string& leaf, CreatedDirectories* made = nullptr) const;

    // The directory `leaf` of this directory, opened without following a
    // symbolic link (SymbolicLink when it is one, NotDirectory when it is
    // something else).
    PathStatus openDirectory(const std::string& leaf, DirectoryHandle& directory) const;

    // The names in this directory, without "." and "..", in the order the
    // system gives them; false (errno set) when it cannot be read.
    bool readNames(std::vector<std::string>& names) const;

    // What `leaf` of this directory is, without following a link; false
    // (errno set) when it cannot be examined.
    bool inspect(const std::string& leaf, DirectoryEntry& entry) const;

    // The regular file `leaf` of this directory, opened for reading without
    // following a symbolic link and without blocking on a FIFO.
    PathStatus openFile(const std::string& leaf, File& file) const;

    // Creates `leaf` for writing; never follows a link, never replaces.
    PathStatus createFile(const std::string& leaf, File& file) const;

    // Creates a new file beside `leaf`, named "<leaf>.korvo-XXXXXX" with
    // random letters (see temporaryStem), for writing; its name goes to
    // `temporaryLeaf`.
    PathStatus createTemporaryBeside(const std::string& leaf, std::string& temporaryLeaf, File& file) const;

    // Gives `from` the name `to` (both in this directory) unless something
    // is already at `to` (then Exists, and `from` keeps its name).
    PathStatus renameNoReplace(const std::string& from, const std::string& to) const;

    // Removes the file `leaf`; false when it could not be removed.
    bool removeFile(const std::string& leaf) const;

private:
    explicit DirectoryHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Renames `from` to `to` (paths relative to the current directory, or
// absolute) unless something is already at `to`: renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system lacks it.
PathStatus renameNoReplace(const std::string& from, const std::string& to);

// True when `name` is relative, not empty, has no NUL byte and no ".."
// component: a name that stays below the directory it is resolved in.
bool staysBelow(const std::string& name);

// Ok for a name that stays below, else why it cannot be resolved: HoldsNul
// or Outside.
PathStatus resolvable(const std::string& name);

}  // namespace korvo
