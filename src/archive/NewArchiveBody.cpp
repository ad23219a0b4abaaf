#include "archive/NewArchiveBody.hpp"

#include <cerrno>
#include <optional>

#include "archive/ArchiveReporter.hpp"
#include "archive/EntryCoder.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/RunProgress.hpp"
#include "filters/ClassifyFile.hpp"
#include "model/SegmentType.hpp"
#include "platform/ContentHash.hpp"
#include "platform/InputFile.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// The hash of the `size` bytes extraction writes for an entry read from
// `input`: its bytes from the start, 0xFF for each one past its end. Leaves
// `input` at its start.
std::uint64_t hashInput(File& input, std::int32_t size) {
    input.rewind();
    ContentHash hash;
    for (std::int32_t i = 0; i < size; ++i) hash.add(static_cast<std::uint8_t>(input.getByte() & 255));
    input.rewind();
    return hash.digest();
}

std::uint64_t hashPadding(std::int32_t size) {
    ContentHash hash;
    for (std::int32_t i = 0; i < size; ++i) hash.add(0xFF);
    return hash.digest();
}

// Compresses the file an entry is read from (the path given for it, not its
// stored name; for a file a walk found, only where the walk saw it), or its
// bytes in memory. A file
// that is gone, is no longer a regular file or, found by a walk, is now
// reached through a link or is another file, or whose size is not the one
// in the header, is reported and its entry still holds `size` bytes: what
// could be read, then 0xFF bytes (all of them for a file not read). Ends the
// entry's line with how much the body grew. Returns what the integrity
// record holds for the entry: the hash of its bytes, the file's permission
// bits and modification time as opened, and whether it changed while it was
// read (its size, time or status moved from the open to the end of coding).
EntryCheck compressNamed(File& archive, const NewEntry& entry, std::int32_t size, EntryCoder& coder, TextRun& text,
                         ArchiveReporter& report, BodySummary& summary) {
    const std::string& source = entry.source;
    const std::int64_t start = archive.tell();
    File input;
    std::int64_t opened = 0;
    InputStatus status = InputStatus::Ok;
    if (entry.bytes) {
        input = openBytes(*entry.bytes);
        opened = static_cast<std::int64_t>(entry.bytes->size());
        if (!input) status = InputStatus::Failed;
    } else {
        status = openInputFile(source, entry.walked, input, opened);
    }
    const int openError = errno;
    const char* change = nullptr;
    EntryCheck check;
    if (status == InputStatus::Ok) {
        // Bytes in memory stay as they were given: nothing of a file's to watch.
        const FileIdentity before = entry.bytes ? FileIdentity{} : input.identity();
        if (before.known) {
            check.metadata.permissions = before.permissions;
            check.metadata.modified = FileTime{before.modifiedSeconds,
                                               static_cast<std::uint32_t>(before.modifiedNanoseconds)};
        }
        if (entry.attributes) check.metadata = *entry.attributes;
        check.hash = hashInput(input, size);
        // Classified again: the header's classification chose its place only.
        coder.compressEntry(input, size, segmentCode(classifyFile(source, input, text)), report);
        if (!entry.bytes) {
            if (opened != size || currentSize(input) != size) change = "file changed size while being read";
            else if (input.identity() != before) change = "file changed while being read";
        }
    } else {
        check.hash = hashPadding(size);
        coder.compressPadding(size);
        if (status == InputStatus::NotRegular) change = "no longer a regular file";
        else if (status == InputStatus::Changed) change = "changed while archiving, not archived";
        else report.systemError(source, openError);
        summary.inputChanged = true;
    }
    if (change) {
        report.inputChanged(source, change);
        summary.inputChanged = true;
    }
    check.changed = change != nullptr || status != InputStatus::Ok;
    report.entryCompressed(archive.tell() - start);
    return check;
}

}  // namespace

BodySummary codeBody(File& archive, const std::vector<NewEntry>& entries, int level, const CodingRun& codingRun,
                     ArchiveReporter& report, BodyProgress* progress) {
    std::int64_t runBytes = 0;
    for (const NewEntry& entry : entries) runBytes += entry.line.size;
    std::optional<RunProgress> run;
    if (progress) run.emplace(*progress, archive, false, runBytes);
    ProgressRelay relay(codingRun.report, run ? &*run : nullptr);
    EntryCoder coder(EntryCoder::Mode::Compress, archive, level, runBytes,
                     {codingRun.text, relay, codingRun.images, codingRun.memory});
    const std::int64_t bodyStart = archive.tell();
    std::vector<EntryCheck> checks;
    checks.reserve(entries.size());
    BodySummary summary;
    for (const NewEntry& entry : entries) {
        const std::int32_t size = entry.line.size;
        report.entryBegun(size, entry.line.name);
        if (run) run->entryStarted(summary.total, size);
        summary.total += size;
        ++summary.entries;
        try {
            checks.push_back(compressNamed(archive, entry, size, coder, codingRun.text, report, summary));
        } catch (const RunFailed&) {
            // The system's error has been reported; say which input it ended.
            report.inputNotArchived(entry.source);
            throw;
        }
    }
    coder.flush();
    appendRecord(archive, bodyStart, checks);
    return summary;
}

}  // namespace korvo
