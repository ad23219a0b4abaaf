#include "archive/ArchiveCreation.hpp"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/EntryFilters.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/NameList.hpp"
#include "archive/StoredName.hpp"
#include "archive/SystemError.hpp"
#include "platform/CreationMask.hpp"
#include "platform/InputFile.hpp"
#include "platform/PrintableName.hpp"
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
    ::fchmod(fd, 0666 & ~creationMask());
    created.file = File::fromDescriptor(fd, "wb");
    if (!created.file) {
        reportSystemError(archiveName);
        ::unlink(created.temporaryPath.c_str());
        throw RunFailed{};
    }
    return created;
}

namespace {

void leaveOut(const std::string& path, const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s, left out\n", printable(path).c_str(), why);
}

// One input checked for the header: a regular file that can be opened, with
// a name that can be stored and is not stored yet. Anything else is reported
// and leaves it out.
struct Candidate {
    std::string source;
    std::string stored;
    std::int64_t size;
};

class InputCheck {
public:
    bool leftOut = false;

    std::optional<Candidate> check(const std::string& path) {
        File input;
        std::int64_t size = 0;
        switch (openInputFile(path, input, size)) {
        case InputStatus::Ok:
            break;
        case InputStatus::NotRegular:
            return refuse(path, "not a regular file");
        case InputStatus::Failed:
            reportSystemError(path);
            leftOut = true;
            return std::nullopt;
        }
        const StoredName stored = storedNameFor(path);
        if (stored.shortened && !told_) {
            std::fflush(stdout);
            std::fprintf(stderr, "removing leading '/' and '..' from stored names\n");
            told_ = true;
        }
        if (stored.name.empty()) return refuse(path, "no name left to store");
        if (!storableName(stored.name, size)) return refuse(path, "name cannot be stored in an archive");
        if (!storedNames_.insert(stored.name).second) return refuse(path, "name already stored");
        return Candidate{path, stored.name, size};
    }

private:
    std::optional<Candidate> refuse(const std::string& path, const char* why) {
        leaveOut(path, why);
        leftOut = true;
        return std::nullopt;
    }

    std::set<std::string> storedNames_;
    bool told_ = false;
};

}  // namespace

NewHeader writeNewHeader(NewArchive& archive, const std::string& archiveName, char levelChar,
                         const std::vector<std::string>& given, TextRun& text) {
    File& file = archive.file;
    writeIdentification(file, levelChar);
    ExpandedNames expanded = expandDirectories(given);
    std::vector<std::string>& names = expanded.paths;
    // A directory named among the files can hold the archive being written;
    // it is never one of its own files.
    struct stat self;
    if (::fstat(::fileno(file.stream()), &self) == 0) {
        std::erase_if(names, [&self](const std::string& name) {
            struct stat info;
            return ::stat(name.c_str(), &info) == 0 && info.st_dev == self.st_dev && info.st_ino == self.st_ino;
        });
    }

    InputCheck inputs;
    std::multimap<std::int32_t, Candidate> ordered;
    for (const std::string& name : names) {
        if (std::optional<Candidate> candidate = inputs.check(name))
            ordered.emplace(orderKey(candidate->source, text), std::move(*candidate));
    }
    NewHeader header;
    header.inputsLeftOut = expanded.leftOut || inputs.leftOut;
    std::int64_t total = 0;
    for (const auto& entry : ordered) {
        writeHeaderLine(file, entry.second.stored, entry.second.size, total);
        const Candidate& input = entry.second;
        header.entries.push_back({{static_cast<std::int32_t>(input.size), input.stored}, input.source});
    }
    file.putByte(kHeaderEnd);
    if (!file.close()) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    return header;
}

}  // namespace korvo
