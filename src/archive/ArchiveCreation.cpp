#include "archive/ArchiveCreation.hpp"

#include <cstdint>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/EntryFilters.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/NameList.hpp"
#include "archive/SystemError.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

std::string temporaryArchivePattern(const std::string& archiveName) { return archiveName + ".korvo-XXXXXX"; }

NewArchive createTemporaryArchive(const std::string& archiveName) {
    const std::string pattern = temporaryArchivePattern(archiveName);
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back(0);
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    NewArchive created{path.data(), File()};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        reportSystemError(archiveName);
        ::close(fd);
        ::unlink(created.temporaryPath.c_str());
        throw RunFailed{};
    }
    created.file = File(stream);
    return created;
}

void writeNewHeader(NewArchive& archive, const std::string& archiveName, char levelChar,
                    const std::vector<std::string>& given, TextRun& text) {
    File& file = archive.file;
    writeIdentification(file, levelChar);
    std::vector<std::string> names = expandDirectories(given);
    // A directory named among the files can hold the archive being written;
    // it is never one of its own files.
    struct stat self;
    if (::fstat(::fileno(file.stream()), &self) == 0) {
        std::erase_if(names, [&self](const std::string& name) {
            struct stat info;
            return ::stat(name.c_str(), &info) == 0 && info.st_dev == self.st_dev && info.st_ino == self.st_ino;
        });
    }

    std::multimap<std::int32_t, std::string> ordered;
    for (const std::string& name : names) ordered.emplace(orderKey(name, text), name);
    std::int64_t total = 0;
    for (const auto& entry : ordered) writeHeaderLine(file, entry.second, total);
    file.putByte(kHeaderEnd);
    if (!file.close()) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
}

}  // namespace korvo
