/*
 * Reads an archive's header from the top: the first line gives the coding level, then the entry
 * lines follow up to the end marker. scanEntryLines() only collects what it finds, without
 * reporting; readEntryLines() turns that into a list or a reported failure.
 */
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
    // The level is the line's last character: '7' gives 7, while '-' gives -3 and so the default.
    const int level = static_cast<unsigned char>(first->back()) - '0';
    return level >= 0 && level <= 9 ? level : kDefaultHeaderLevel;
}

EntryLinesRead scanEntryLines(File& archive) {
    EntryLinesRead read;
    std::int64_t total = 0;
    std::size_t lines = 0;
    for (;;) {
        const WholeLine line = readWholeLine(archive);
        if (line.end == LineStop::Marker && line.text.empty()) break;
        // Without a 0x1A the archive is incomplete, whatever its lines hold.
        if (line.end == LineStop::EndOfStream) {
            read.ended = false;
            return read;
        }
        ++lines;
        std::optional<EntryLine> entry;
        // Text ended by the marker instead of a newline stays unparsed and counts as a bad line.
        if (line.end == LineStop::Newline) entry = parseEntryLine(line.text);
        if (entry) total += entry->size;
        // Sizes of 2147483647 and 1 both parse, but their total of 2147483648 passes the limit, so
        // the second entry is bad. The total never shrinks, so later entries are bad too.
        if (!entry || total > kMaxTotalSize) {
            // Lines count from 1, so 0 means none was bad.
            if (read.firstBad == 0) read.firstBad = lines;
        } else {
            read.entries.push_back(std::move(*entry));
        }
        if (line.end == LineStop::Marker) break;
    }
    return read;
}

std::vector<EntryLine> readEntryLines(File& archive, const std::string& archiveName, ArchiveReporter& report) {
    EntryLinesRead read = scanEntryLines(archive);
    if (!read.ended) {
        report.archiveIncomplete(archiveName);
        throw RunFailed{};
    }
    if (read.firstBad != 0) {
        report.archiveDamaged(archiveName, read.firstBad);
        throw RunFailed{};
    }
    return std::move(read.entries);
}

}  // namespace korvo
