/*
 * Resolves names below an open directory, then opens, creates, lists, renames or removes entries
 * relative to the descriptor reached. openParent turns a longer name into a parent handle and a
 * leaf, which are what the other methods work on. Outcomes travel as a PathStatus or a bool with
 * the reason in errno, so cleanup calls on the way out are kept from overwriting it.
 */
#include "platform/DirectoryHandle.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/TemporaryName.hpp"
#include "platform/CreatedDirectories.hpp"
#include "platform/PlainPath.hpp"

namespace korvo {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why opening `component` of `dirfd` as a directory, or as a file without
// following links, failed.
PathStatus classifyOpenFailure(int dirfd, const std::string& component) {
    // Must be called right after the failed open, while errno still belongs to it.
    const int reason = errno;
    if (reason == ENOENT) return PathStatus::Missing;
    if (reason == ELOOP) return PathStatus::SymbolicLink;
    // Linux reports ENOTDIR, not ELOOP, for a symbolic link opened with both O_DIRECTORY and
    // O_NOFOLLOW, so the entry itself has to be examined to tell a link from a plain file.
    if (reason == ENOTDIR) {
        struct stat info;
        if (::fstatat(dirfd, component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            return PathStatus::SymbolicLink;
        // fstatat may have replaced errno; the caller gets the reason of the open.
        errno = reason;
        return PathStatus::NotDirectory;
    }
    errno = reason;
    return PathStatus::Failed;
}

bool streamFor(int fd, const char* mode, File& file) {
    file = File::fromDescriptor(fd, mode);
    return file.isOpen();
}

PathStatus renameAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return PathStatus::Ok;
    if (errno == EEXIST) return PathStatus::Exists;
    // These errors can mean that the flag or the call is unsupported, so the hard link is tried;
    // others are final.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return PathStatus::Failed;
    // A file system without the flag: a hard link never replaces a name.
    if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0)
        return errno == EEXIST ? PathStatus::Exists : PathStatus::Failed;
    ::unlinkat(fromDir, from.c_str(), 0);
    return PathStatus::Ok;
}

}  // namespace

bool staysBelow(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Walks the components between slashes and compares whole ones only: in "a/../b" the component
    // at index 2 is ".." and the name is refused, while "a/..b" passes because that component has
    // three characters.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

PathStatus resolvable(const std::string& name) {
    // staysBelow refuses a NUL byte too, so testing for it first is what gives it a status of its
    // own.
    if (name.find('\0') != std::string::npos) return PathStatus::HoldsNul;
    return staysBelow(name) ? PathStatus::Ok : PathStatus::Outside;
}

DirectoryHandle::~DirectoryHandle() {
    if (fd_ >= 0) ::close(fd_);
}

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DirectoryHandle DirectoryHandle::open(const std::string& path) {
    return DirectoryHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

PathStatus DirectoryHandle::openParent(const std::string& name, bool createMissing, DirectoryHandle& parent,
                                       std::string& leaf, CreatedDirectories* made) const {
    if (const PathStatus status = resolvable(name); status != PathStatus::Ok) return status;
    std::vector<std::string> parts = pathComponents(name);
    // A trailing slash asks for a directory, so there is no file name to hand out as the leaf.
    if (parts.empty() || name.back() == '/') return PathStatus::NotRegular;
    leaf = parts.back();
    parts.pop_back();
    // The walk closes each level as it moves down; starting from a duplicate keeps fd_ open.
    DirectoryHandle current(::dup(fd_));
    if (!current.isOpen()) return PathStatus::Failed;
    for (const std::string& part : parts) {
        int next = ::openat(current.fd_, part.c_str(), kDirectoryFlags);
        if (next < 0 && errno == ENOENT && createMissing) {
            if (::mkdirat(current.fd_, part.c_str(), 0777) == 0) {
                // Recorded at once, so that if a later component fails the caller can still take
                // this directory back.
                if (made) made->add(current.fd_, part);
            } else if (errno != EEXIST) {
                return PathStatus::Failed;
            }
            // Opened with the same flags even after a successful mkdirat, so a link swapped in
            // meanwhile is refused.
            next = ::openat(current.fd_, part.c_str(), kDirectoryFlags);
        }
        if (next < 0) return classifyOpenFailure(current.fd_, part);
        // The move assignment closes the level above, so only one descriptor is held at a time.
        current = DirectoryHandle(next);
    }
    parent = std::move(current);
    return PathStatus::Ok;
}

PathStatus DirectoryHandle::openDirectory(const std::string& leaf, DirectoryHandle& directory) const {
    const int fd = ::openat(fd_, leaf.c_str(), kDirectoryFlags);
    if (fd < 0) return classifyOpenFailure(fd_, leaf);
    directory = DirectoryHandle(fd);
    return PathStatus::Ok;
}

// Names are appended to what the vector already holds, and those read before an error stay in it.
bool DirectoryHandle::readNames(std::vector<std::string>& names) const {
    // The listing gets a descriptor of its own: closing it leaves this one open.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return false;
    }
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // Saved because closedir may change errno.
    const int reason = errno;
    ::closedir(dir);
    errno = reason;
    return reason == 0;
}

bool DirectoryHandle::inspect(const std::string& leaf, DirectoryEntry& entry) const {
    struct stat info;
    if (::fstatat(fd_, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    using Kind = DirectoryEntry::Kind;
    entry.kind = S_ISDIR(info.st_mode)   ? Kind::Directory
                 : S_ISREG(info.st_mode) ? Kind::Regular
                 : S_ISLNK(info.st_mode) ? Kind::SymbolicLink
                                         : Kind::Other;
    entry.device = static_cast<std::uint64_t>(info.st_dev);
    entry.inode = static_cast<std::uint64_t>(info.st_ino);
    return true;
}

PathStatus DirectoryHandle::openFile(const std::string& leaf, File& file) const {
    // O_NONBLOCK keeps a FIFO without a writer from stalling the open and is cleared once the file
    // proves regular. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::openat(fd_, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return classifyOpenFailure(fd_, leaf);
    struct stat info;
    // Examines the open descriptor rather than the name, so the answer holds for the very file
    // that will be read. A directory also opens read-only and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return PathStatus::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return streamFor(fd, "rb", file) ? PathStatus::Ok : PathStatus::Failed;
}

PathStatus DirectoryHandle::createFile(const std::string& leaf, File& file) const {
    // O_EXCL makes creation fail if the name exists, even as a dangling link; the process's umask
    // reduces 0666.
    const int fd = ::openat(fd_, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? PathStatus::Exists : classifyOpenFailure(fd_, leaf);
    return streamFor(fd, "wb", file) ? PathStatus::Ok : PathStatus::Failed;
}

PathStatus DirectoryHandle::createTemporaryBeside(const std::string& leaf, std::string& temporaryLeaf,
                                                  File& file) const {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string stem = temporaryStem(leaf);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint8_t random[kTemporaryLetters] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            // No entropy at hand: any distinct letters do, since creation is exclusive.
            for (std::size_t i = 0; i < kTemporaryLetters; ++i) random[i] = static_cast<std::uint8_t>(::getpid() >> (i * 5)) ^ static_cast<std::uint8_t>(attempt * 37 + i);
        }
        temporaryLeaf = stem;
        // The array's size counts its terminating NUL, so the remainder is taken by 62: a byte of
        // 200 gives index 14, the letter o.
        for (std::uint8_t r : random) temporaryLeaf.push_back(kLetters[r % (sizeof kLetters - 1)]);
        const PathStatus status = createFile(temporaryLeaf, file);
        // Only a taken name is worth another attempt; success and other failures end the search.
        if (status != PathStatus::Exists) return status;
    }
    errno = EEXIST;
    return PathStatus::Failed;
}

PathStatus DirectoryHandle::renameNoReplace(const std::string& from, const std::string& to) const {
    return renameAt(fd_, from, fd_, to);
}

// Without AT_REMOVEDIR, unlinkat refuses a directory.
bool DirectoryHandle::removeFile(const std::string& leaf) const { return ::unlinkat(fd_, leaf.c_str(), 0) == 0; }

PathStatus renameNoReplace(const std::string& from, const std::string& to) {
    return renameAt(AT_FDCWD, from, AT_FDCWD, to);
}

}  // namespace korvo
