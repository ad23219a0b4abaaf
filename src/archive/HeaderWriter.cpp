/*
 * Builds the header of a new archive in two passes: inputs are first checked and classified, then
 * the entry lines of those kept are written in the order of their sort keys. writeNewHeader drives
 * this: it expands directories, takes out the archive itself and passes the rest to one
 * InputCheck, which remembers the stored names. The candidates wait in a multimap until all are
 * checked, since their order is known only then. The entries handed back stand in the same order
 * as the lines written.
 */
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

// Level character '4' gives "korvo -+4". The level stays the last byte before the line end,
// because readIdentification takes it from there.
void writeIdentification(File& archive, char levelChar) {
    archive.writeText(std::string("korvo -") + kRecordMarker + levelChar + "\r\n");
}

// The digits of the size and one byte for the tab count towards the limit, the CR LF does not:
// with size 1234567 a name may have 503 bytes, as 7 + 1 + 503 = 511. A line break in the name
// would split the entry line, and a 0x1A would end the header early.
bool storableName(const std::string& name, std::int64_t size) {
    if (name.find_first_of(std::string("\n\r\x1A", 3)) != std::string::npos) return false;
    return std::to_string(size).size() + 1 + name.size() <= kMaxLineBytes;
}

// The empty name is tested on its own because storableName accepts it: it has no forbidden byte
// and makes a short line.
const char* unstorableReason(const std::string& stored, std::int64_t size) {
    if (stored.empty()) return "no name left to store";
    if (!storableName(stored, size)) return kNameNotStorable;
    return nullptr;
}

// `total` is the running sum, which the caller starts at 0 and passes again for each line. A sum
// of 2147483647 is still accepted, one byte more is not: after a file of 1500000000 bytes, one of
// 700000000 makes 2200000000 and fails.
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
    // This has to run before the detection is read: the key is made from what classification
    // leaves in `text`, and the same `text` serves the next input.
    const SegmentType type = classifyFile(name, input, text);
    const TextDetection& chosen = text.detection;
    return sortKey(segmentCode(type), {chosen.mainDictIndex, chosen.shortDictIndex, chosen.options});
}

// One input checked for the header: a regular file that can be opened (or
// bytes in memory), with a name that can be stored and is not stored yet.
// Anything else is reported and leaves it out.
struct Candidate {
    NewEntry entry;     // its size not set yet
    std::int64_t size;
    std::int32_t key;   // its sortKey
};

// One object serves a whole header, so a name stored for a walked input also refuses a later given
// one. `leftOut` is set but not cleared here: one refusal among many inputs is enough.
class InputCheck {
public:
    explicit InputCheck(ArchiveReporter& report) : report_(report) {}

    bool leftOut = false;

    // The sortKey comes last, from the file as opened, for an input that is kept.
    std::optional<Candidate> check(const InputName& name, TextRun& text) {
        const std::string& path = name.path;
        File input;
        std::int64_t size = 0;
        if (!open(path, name.walked, input, size)) return std::nullopt;
        const StoredName stored = storedNameFor(name.storedFrom());
        // The notice about shortened names is given once per header, however many names are
        // shortened.
        if (stored.shortened && !told_) {
            report_.storedNamesShortened();
            told_ = true;
        }
        NewEntry entry;
        entry.line.name = stored.name;
        entry.source = path;
        entry.walked = name.walked;
        return keep(std::move(entry), input, size, text);
    }

    // The stored name is taken as given, without storedNameFor, but keep still checks it. The
    // entry copies the span and not the bytes, so the caller's memory must stay valid for as long
    // as the entry is used.
    std::optional<Candidate> check(const GivenInput& given, TextRun& text) {
        File input;
        std::int64_t size = 0;
        if (given.bytes) {
            input = openBytes(*given.bytes);
            size = static_cast<std::int64_t>(given.bytes->size());
            if (!input) {
                report_.systemError(given.path, errno);
                leftOut = true;
                return std::nullopt;
            }
        } else if (!open(given.path, std::nullopt, input, size)) {
            return std::nullopt;
        }
        NewEntry entry;
        entry.line.name = given.stored;
        entry.source = given.path;
        entry.bytes = given.bytes;
        entry.attributes = given.attributes;
        return keep(std::move(entry), input, size, text);
    }

private:
    // Each status but Ok sets `leftOut`, here or in refuse. On Failed, `errno` is handed on at
    // once, before another call can change it.
    bool open(const std::string& path, const std::optional<WalkedFile>& walked, File& input, std::int64_t& size) {
        switch (openInputFile(path, walked, input, size)) {
        case InputStatus::Ok:
            return true;
        case InputStatus::NotRegular:
            refuse(path, "not a regular file");
            return false;
        case InputStatus::Changed:
            refuse(path, "changed while archiving");
            return false;
        case InputStatus::Failed:
            report_.systemError(path, errno);
            leftOut = true;
            return false;
        }
        return false;
    }

    // Classification reads the file, so it comes last and is not spent on a refused input. Of two
    // inputs with the same stored name, the first one checked is kept.
    std::optional<Candidate> keep(NewEntry entry, File& input, std::int64_t size, TextRun& text) {
        const std::string& stored = entry.line.name;
        const std::string& path = entry.source;
        if (const char* why = unstorableReason(stored, size)) return refuse(path, why);
        if (!storedNames_.insert(stored).second) return refuse(path, kNameAlreadyStored);
        // The key needs its own statement: `path` refers into `entry`, and the braces below are
        // evaluated from left to right, so there it would already name a moved-from string.
        const std::int32_t key = orderKey(path, input, text);
        return Candidate{std::move(entry), size, key};
    }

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

File openBytes(std::span<const std::uint8_t> bytes) {
    // A stream on no bytes at all is an empty temporary file.
    if (bytes.empty()) return File::temporary();
    return File::fromMemory(bytes.data(), bytes.size());
}

NewHeader writeNewHeader(File& file, const std::string& archiveName, char levelChar, const NewInputs& inputs,
                         TextRun& text, ArchiveReporter& report) {
    writeIdentification(file, levelChar);
    ExpandedNames expanded;
    if (!inputs.names.empty())
        expanded = expandDirectories(inputs.names, report, inputs.choice.below, inputs.choice.excluded);
    std::vector<InputName>& names = expanded.inputs;
    // A directory named among the files can hold the archive being written;
    // it is never one of its own files.
    struct stat self;
    // Device and inode are compared rather than paths, so the archive is recognised under another
    // name too. It is dropped silently and does not count as an input left out.
    if (::fstat(::fileno(file.stream()), &self) == 0) {
        const auto isSelf = [&self](std::uint64_t device, std::uint64_t inode) {
            return device == static_cast<std::uint64_t>(self.st_dev) && inode == static_cast<std::uint64_t>(self.st_ino);
        };
        std::erase_if(names, [&isSelf](const InputName& name) {
            if (name.walked) return isSelf(name.walked->device, name.walked->inode);
            struct stat info;
            // stat follows symbolic links, so a link to the archive counts as the archive. A name
            // for which stat fails stays in the list and is left to InputCheck.
            return ::stat(name.path.c_str(), &info) == 0 && isSelf(info.st_dev, info.st_ino);
        });
    }

    InputCheck checked(report);
    // Inputs with equal keys keep the order in which they were added, walked names before given
    // ones.
    std::multimap<std::int32_t, Candidate> ordered;
    for (const InputName& name : names) {
        if (std::optional<Candidate> candidate = checked.check(name, text))
            ordered.emplace(candidate->key, std::move(*candidate));
    }
    for (const GivenInput& given : inputs.given) {
        if (std::optional<Candidate> candidate = checked.check(given, text))
            ordered.emplace(candidate->key, std::move(*candidate));
    }
    NewHeader header;
    header.inputsLeftOut = expanded.leftOut || checked.leftOut;
    std::int64_t total = 0;
    for (auto& entry : ordered) {
        Candidate& input = entry.second;
        writeHeaderLine(file, input.entry.line.name, input.size, total, report);
        // The cast loses nothing: writeHeaderLine has just thrown for a negative size or a sum
        // above INT32_MAX.
        input.entry.line.size = static_cast<std::int32_t>(input.size);
        header.entries.push_back(std::move(input.entry));
    }
    // With no input kept, this byte directly follows the identification line.
    file.putByte(kHeaderEnd);
    // Flushing here brings out a write error that buffering could hide until the coding pass.
    if (!file.flush()) {
        report.systemError(archiveName, errno);
        throw RunFailed{};
    }
    return header;
}

}  // namespace korvo
