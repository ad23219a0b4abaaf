/*
 * Opens an input without waiting, checks the type on the descriptor and only then wraps it in a
 * File, which owns the descriptor from there on.
 */
#include "platform/InputFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo {

InputStatus openInputFile(const std::string& path, File& file, std::int64_t& size) {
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
    file = File::fromDescriptor(fd, "rb");
    if (!file) return InputStatus::Failed;
    // `size` is set only on Ok. It is a snapshot: the file may grow or shrink later, which
    // currentSize can reveal.
    size = info.st_size;
    return InputStatus::Ok;
}

std::int64_t currentSize(File& file) {
    struct stat info;
    if (!file.isOpen() || ::fstat(::fileno(file.stream()), &info) != 0) return -1;
    return info.st_size;
}

}  // namespace korvo
