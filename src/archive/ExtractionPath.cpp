/*
 * Checks a stored name by its text first, then by what stands on disk, and creates the file only
 * when both allow it. Relative names resolve against the process's current directory. Parents are
 * taken from the top down, so a missing one is made inside a parent already looked at.
 */
#include "archive/ExtractionPath.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo {

bool isSafeRelativeName(const std::string& name) {
    // A NUL byte would cut the name that is opened short of the name checked.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Only a whole component counts: "a/../b" is refused, "a/..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

bool isSafeExtractionName(const std::string& name) {
    if (!isSafeRelativeName(name)) return false;
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        struct stat info;
        // For "a/b/c" this looks at "a" and "a/b" but not at the last component. A parent that
        // does not exist is no link and passes.
        if (slash > 0 && ::lstat(name.substr(0, slash).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return false;
    }
    return true;
}

ExtractionOpen createExtractedFile(const std::string& name, File& out) {
    if (!isSafeRelativeName(name)) return ExtractionOpen::Unsafe;
    // Every parent must be a real directory (not a link); missing ones are made.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        if (slash == 0) continue;
        std::string parent = name.substr(0, slash);
        struct stat info;
        if (::lstat(parent.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode)) return ExtractionOpen::Unsafe;
            if (!S_ISDIR(info.st_mode)) {
                errno = ENOTDIR;
                return ExtractionOpen::Failed;
            }
        } else if (errno != ENOENT || (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST)) {
            return ExtractionOpen::Failed;
        }
    }
    // O_EXCL makes the open fail when anything has the name already, a dangling link included.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return ExtractionOpen::Failed;
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        int saved = errno;
        ::close(fd);
        // close() may overwrite errno, which the caller reads for the reason.
        errno = saved;
        return ExtractionOpen::Failed;
    }
    std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
    out = File(stream);
    return ExtractionOpen::Created;
}

}  // namespace korvo
