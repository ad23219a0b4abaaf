/*
 * Opens inputs for reading and accepts only regular files, judging the opened descriptor so that
 * the answer concerns the very file that will be read. A path the user named is opened directly,
 * while a walked file is resolved through DirectoryHandle and then compared with what the walk
 * recorded. `size` is set only together with Ok.
 */
#include "platform/InputFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DirectoryHandle.hpp"

namespace korvo {

InputStatus openInputFile(const std::string& path, File& file, std::int64_t& size) {
    // O_NONBLOCK keeps a FIFO without a writer from holding up the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The non-blocking flag is cleared once the file
    // is known to be regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return InputStatus::Failed;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return InputStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return InputStatus::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The stream owns the descriptor from here on, and fromDescriptor closes it on failure too.
    file = File::fromDescriptor(fd, "rb");
    if (!file) return InputStatus::Failed;
    size = info.st_size;
    return InputStatus::Ok;
}

InputStatus openWalkedFile(const WalkedFile& walked, File& file, std::int64_t& size) {
    const DirectoryHandle named = DirectoryHandle::open(walked.directory);
    if (!named.isOpen()) return InputStatus::Failed;
    DirectoryHandle parent;
    std::string leaf;
    PathStatus status = named.openParent(walked.below, false, parent, leaf);
    File opened;
    if (status == PathStatus::Ok) status = parent.openFile(leaf, opened);
    switch (status) {
    case PathStatus::Ok:
        break;
    case PathStatus::Missing:
        // Failed promises a reason in errno, so this case supplies its own.
        errno = ENOENT;
        return InputStatus::Failed;
    case PathStatus::NotRegular:
        return InputStatus::NotRegular;
    case PathStatus::Failed:
        return InputStatus::Failed;
    // In these cases the path no longer leads where the walk went, which is reported as a change
    // and not as a system error.
    case PathStatus::Outside:
    case PathStatus::HoldsNul:
    case PathStatus::SymbolicLink:
    case PathStatus::NotDirectory:
    case PathStatus::Exists:
        return InputStatus::Changed;
    }
    struct stat info;
    if (::fstat(::fileno(opened.stream()), &info) != 0) return InputStatus::Failed;
    // A file put under the same name since the walk differs in device or inode.
    if (static_cast<std::uint64_t>(info.st_dev) != walked.device ||
        static_cast<std::uint64_t>(info.st_ino) != walked.inode)
        return InputStatus::Changed;
    file = std::move(opened);
    size = info.st_size;
    return InputStatus::Ok;
}

InputStatus openInputFile(const std::string& path, const std::optional<WalkedFile>& walked, File& file,
                          std::int64_t& size) {
    return walked ? openWalkedFile(*walked, file, size) : openInputFile(path, file, size);
}

std::int64_t currentSize(File& file) {
    struct stat info;
    // Asks the system afresh, so growth or truncation since the open shows.
    if (!file.isOpen() || ::fstat(::fileno(file.stream()), &info) != 0) return -1;
    return info.st_size;
}

}  // namespace korvo
