#include "archive/HeaderReader.hpp"

#include "archive/ArchiveReporter.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/ReadLine.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

constexpr int kDefaultHeaderLevel = 4;

}  // namespace

int readIdentification(File& archive, const std::string& archiveName, ArchiveReporter& report,
                       bool* announced) {
    std::optional<std::string> first = readLine(archive);
    if (!first || first->compare(0, 7, "korvo -") != 0) {
        report.notAnArchive(archiveName);
        throw RunFailed{};
    }
    if (announced) *announced = announcesRecord(*first);
    const int level = static_cast<unsigned char>(first->back()) - '0';
    return level >= 0 && level <= 9 ? level : kDefaultHeaderLevel;
}

std::vector<EntryLine> readEntryLines(File& archive, const std::string& archiveName, ArchiveReporter& report) {
    std::vector<EntryLine> entries;
    std::int64_t total = 0;
    std::size_t lines = 0;
    std::size_t firstBad = 0;  // none
    for (;;) {
        const WholeLine line = readWholeLine(archive);
        if (line.end == LineStop::Marker && line.text.empty()) break;
        // Without a 0x1A the archive is incomplete, whatever its lines hold.
        if (line.end == LineStop::EndOfStream) {
            report.archiveIncomplete(archiveName);
            throw RunFailed{};
        }
        ++lines;
        std::optional<EntryLine> entry;
        if (line.end == LineStop::Newline) entry = parseEntryLine(line.text);
        if (entry) total += entry->size;
        if (!entry || total > kMaxTotalSize) {
            if (firstBad == 0) firstBad = lines;
        } else {
            entries.push_back(std::move(*entry));
        }
        if (line.end == LineStop::Marker) break;
    }
    if (firstBad != 0) {
        report.archiveDamaged(archiveName, firstBad);
        throw RunFailed{};
    }
    return entries;
}

}  // namespace korvo
