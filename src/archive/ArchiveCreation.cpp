/*
 * Creates the temporary file of a new archive and writes its header. The open file from
 * createTemporaryArchive goes to writeNewHeader, which expands directories, drops the archive
 * itself and passes each remaining name through one InputCheck. Nothing but the identification is
 * written until all inputs are checked, because the entry lines must come out sorted by key. The
 * returned entries follow the order of the lines written.
 */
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
#include "platform/InputFile.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"
#include "platform/TemporaryName.hpp"

namespace korvo {

std::string temporaryArchivePattern(const std::string& archiveName) { return temporaryPattern(archiveName); }

NewArchive createTemporaryArchive(const std::string& archiveName) {
    const std::string pattern = temporaryArchivePattern(archiveName);
    // mkstemp writes the name it chose back into its argument, so the pattern is copied into a
    // writable buffer that ends in a zero byte.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back(0);
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    NewArchive created{path.data(), File()};
    // The umask can be read only by setting it, so it is set to 0 and put back at once. mkstemp
    // gives the owner alone access; fchmod widens that, for example to 0644 under a umask of 022.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    created.file = File::fromDescriptor(fd, "wb");
    if (!created.file) {
        // The temporary file already exists here, so it is removed before the run fails. The
        // report comes first because unlink can change errno.
        reportSystemError(archiveName);
        ::unlink(created.temporaryPath.c_str());
        throw RunFailed{};
    }
    return created;
}

namespace {

void leaveOut(const std::string& path, const char* why) {
    // Flushing first keeps this message after the output already printed when both streams share a
    // terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s, left out\n", printable(path).c_str(), why);
}

// One input checked for the header: a regular file that can be opened, with
// a name that can be stored and is not stored yet. Anything else is reported
// and leaves it out.
struct Candidate {
    InputName input;
    std::string stored;
    std::int64_t size;
    std::int32_t key;  // its sortKey
};

// One object serves all inputs of a header: the stored names seen so far and the notice already
// given carry over from one check to the next.
class InputCheck {
public:
    bool leftOut = false;

    // The sortKey comes last, from the file as opened, for an input that is kept.
    std::optional<Candidate> check(const InputName& name, TextRun& text) {
        const std::string& path = name.path;
        File input;
        std::int64_t size = 0;
        switch (openInputFile(path, name.walked, input, size)) {
        case InputStatus::Ok:
            break;
        case InputStatus::NotRegular:
            return refuse(path, "not a regular file");
        case InputStatus::Changed:
            return refuse(path, "changed while archiving");
        case InputStatus::Failed:
            reportSystemError(path);
            leftOut = true;
            return std::nullopt;
        }
        const StoredName stored = storedNameFor(name.storedFrom());
        if (stored.shortened && !told_) {
            std::fflush(stdout);
            std::fprintf(stderr, "removing leading '/' and '..' from stored names\n");
            told_ = true;
        }
        if (stored.name.empty()) return refuse(path, "no name left to store");
        if (!storableName(stored.name, size)) return refuse(path, "name cannot be stored in an archive");
        // Tested after the other refusals, so a refused input does not reserve its name. Of two
        // inputs with the same stored name, the first is kept.
        if (!storedNames_.insert(stored.name).second) return refuse(path, "name already stored");
        return Candidate{name, stored.name, size, orderKey(path, input, text)};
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
                         const std::vector<std::string>& given, TextRun& text, const InputChoice& choice) {
    File& file = archive.file;
    writeIdentification(file, levelChar);
    ExpandedNames expanded = expandDirectories(given, choice.below, choice.excluded);
    std::vector<InputName>& names = expanded.inputs;
    // A directory named among the files can hold the archive being written;
    // it is never one of its own files.
    struct stat self;
    // Compares device and inode rather than names, so the archive is also recognised through
    // another path or a link. A walked file uses the identity recorded by the walk. A given name
    // whose stat fails stays in the list, and InputCheck then decides on it.
    if (::fstat(::fileno(file.stream()), &self) == 0) {
        const auto isSelf = [&self](std::uint64_t device, std::uint64_t inode) {
            return device == static_cast<std::uint64_t>(self.st_dev) && inode == static_cast<std::uint64_t>(self.st_ino);
        };
        std::erase_if(names, [&isSelf](const InputName& name) {
            if (name.walked) return isSelf(name.walked->device, name.walked->inode);
            struct stat info;
            return ::stat(name.path.c_str(), &info) == 0 && isSelf(info.st_dev, info.st_ino);
        });
    }

    InputCheck inputs;
    // A multimap keeps equal keys in insertion order, so files with the same key stay in the order
    // of the expanded names.
    std::multimap<std::int32_t, Candidate> ordered;
    for (const InputName& name : names) {
        if (std::optional<Candidate> candidate = inputs.check(name, text))
            ordered.emplace(candidate->key, std::move(*candidate));
    }
    NewHeader header;
    header.inputsLeftOut = expanded.leftOut || inputs.leftOut;
    std::int64_t total = 0;
    for (const auto& entry : ordered) {
        writeHeaderLine(file, entry.second.stored, entry.second.size, total);
        const Candidate& input = entry.second;
        header.entries.push_back(
            {{static_cast<std::int32_t>(input.size), input.stored}, input.input.path, input.input.walked});
    }
    file.putByte(kHeaderEnd);
    // Buffered bytes may reach the file only at the close, so a full disk can first show here.
    if (!file.close()) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    return header;
}

}  // namespace korvo
