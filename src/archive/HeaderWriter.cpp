#include "archive/HeaderWriter.hpp"

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "archive/ArchiveReporter.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/NameList.hpp"
#include "archive/ReadLine.hpp"
#include "archive/SortKey.hpp"
#include "archive/StoredName.hpp"
#include "filters/ClassifyFile.hpp"
#include "model/SegmentType.hpp"
#include "platform/InputFile.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

void writeIdentification(File& archive, char levelChar) {
    archive.writeText(std::string("korvo -") + kRecordMarker + levelChar + "\r\n");
}

bool storableName(const std::string& name, std::int64_t size) {
    if (name.find_first_of(std::string("\n\r\x1A", 3)) != std::string::npos) return false;
    return std::to_string(size).size() + 1 + name.size() <= kMaxLineBytes;
}

void writeHeaderLine(File& archive, const std::string& storedName, std::int64_t size, std::int64_t& total,
                     ArchiveReporter& report) {
    total += size;
    if (size < 0 || total > INT32_MAX) {
        report.sizesTooLarge();
        archive.writeText("-1\tError: over 2 GB\r\n");
        throw RunFailed{};
    }
    archive.writeText(std::to_string(size) + "\t" + storedName + "\r\n");
}

namespace {

// Classifies the file `name`, open in `input` (read from its start and left
// there), text detection included, for the ordering of a new archive and
// returns its sortKey.
std::int32_t orderKey(const std::string& name, File& input, TextRun& text) {
    const SegmentType type = classifyFile(name, input, text);
    const TextDetection& chosen = text.detection;
    return sortKey(segmentCode(type), {chosen.mainDictIndex, chosen.shortDictIndex, chosen.options});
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

class InputCheck {
public:
    explicit InputCheck(ArchiveReporter& report) : report_(report) {}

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
            report_.systemError(path, errno);
            leftOut = true;
            return std::nullopt;
        }
        const StoredName stored = storedNameFor(name.storedFrom());
        if (stored.shortened && !told_) {
            report_.storedNamesShortened();
            told_ = true;
        }
        if (stored.name.empty()) return refuse(path, "no name left to store");
        if (!storableName(stored.name, size)) return refuse(path, "name cannot be stored in an archive");
        if (!storedNames_.insert(stored.name).second) return refuse(path, "name already stored");
        return Candidate{name, stored.name, size, orderKey(path, input, text)};
    }

private:
    std::optional<Candidate> refuse(const std::string& path, const char* why) {
        report_.inputLeftOut(path, why);
        leftOut = true;
        return std::nullopt;
    }

    ArchiveReporter& report_;
    std::set<std::string> storedNames_;
    bool told_ = false;
};

}  // namespace

NewHeader writeNewHeader(File& file, const std::string& archiveName, char levelChar,
                         const std::vector<std::string>& given, TextRun& text, ArchiveReporter& report,
                         const InputChoice& choice) {
    writeIdentification(file, levelChar);
    ExpandedNames expanded = expandDirectories(given, report, choice.below, choice.excluded);
    std::vector<InputName>& names = expanded.inputs;
    // A directory named among the files can hold the archive being written;
    // it is never one of its own files.
    struct stat self;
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

    InputCheck inputs(report);
    std::multimap<std::int32_t, Candidate> ordered;
    for (const InputName& name : names) {
        if (std::optional<Candidate> candidate = inputs.check(name, text))
            ordered.emplace(candidate->key, std::move(*candidate));
    }
    NewHeader header;
    header.inputsLeftOut = expanded.leftOut || inputs.leftOut;
    std::int64_t total = 0;
    for (const auto& entry : ordered) {
        writeHeaderLine(file, entry.second.stored, entry.second.size, total, report);
        const Candidate& input = entry.second;
        header.entries.push_back(
            {{static_cast<std::int32_t>(input.size), input.stored}, input.input.path, input.input.walked});
    }
    file.putByte(kHeaderEnd);
    if (!file.close()) {
        report.systemError(archiveName, errno);
        throw RunFailed{};
    }
    return header;
}

}  // namespace korvo
