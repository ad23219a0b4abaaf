/*
 * Creates the temporary file beside the archive and hands its path and open stream to the caller,
 * who has to rename it. Each failure is reported under the archive's own name before RunFailed is
 * thrown.
 */
#include "archive/TemporaryArchive.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/ArchiveReporter.hpp"
#include "platform/CreationMask.hpp"
#include "platform/RunFailed.hpp"
#include "platform/TemporaryName.hpp"

namespace korvo {

std::string temporaryArchivePattern(const std::string& archiveName) { return temporaryPattern(archiveName); }

NewArchive createTemporaryArchive(const std::string& archiveName, ArchiveReporter& report) {
    const std::string pattern = temporaryArchivePattern(archiveName);
    // mkstemp writes the chosen name over the pattern, so it needs a writable copy ending in a
    // zero byte.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back(0);
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        report.systemError(archiveName, errno);
        throw RunFailed{};
    }
    NewArchive created{path.data(), File()};
    ::fchmod(fd, 0666 & ~creationMask());
    created.file = File::fromDescriptor(fd, "w+b");
    if (!created.file) {
        report.systemError(archiveName, errno);
        ::unlink(created.temporaryPath.c_str());
        throw RunFailed{};
    }
    return created;
}

}  // namespace korvo
