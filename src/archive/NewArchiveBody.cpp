#include "archive/NewArchiveBody.hpp"

#include <cerrno>
#include <optional>

#include "archive/ArchiveReporter.hpp"
#include "archive/EntryCoder.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/RunProgress.hpp"
#include "filters/ClassifyFile.hpp"
#include "model/SegmentType.hpp"
#include "platform/InputFile.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// Compresses the file an entry is read from (the path given for it, not its
// stored name). A file that is gone or is no longer a regular file, or whose
// size is not the one in the header, is reported and its entry still holds
// `size` bytes: what could be read, then 0xFF bytes. Ends the entry's line
// with how much the body grew.
void compressNamed(File& archive, const std::string& source, std::int32_t size, EntryCoder& coder, TextRun& text,
                   ArchiveReporter& report, BodySummary& summary) {
    const std::int64_t start = archive.tell();
    File input;
    std::int64_t opened = 0;
    const InputStatus status = openInputFile(source, input, opened);
    const int openError = errno;
    const char* change = nullptr;
    if (status == InputStatus::Ok) {
        // Classified again: the header's classification chose its place only.
        coder.compressEntry(input, size, segmentCode(classifyFile(source, text)), report);
        if (opened != size || currentSize(input) != size) change = "file changed size while being read";
    } else {
        coder.compressPadding(size);
        change = status == InputStatus::NotRegular ? "no longer a regular file" : nullptr;
        if (!change) report.systemError(source, openError);
        summary.inputChanged = true;
    }
    if (change) {
        report.inputChanged(source, change);
        summary.inputChanged = true;
    }
    report.entryCompressed(archive.tell() - start);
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
                     {codingRun.text, relay, codingRun.images});
    BodySummary summary;
    for (const NewEntry& entry : entries) {
        const std::int32_t size = entry.line.size;
        report.entryBegun(size, entry.line.name);
        if (run) run->entryStarted(summary.total, size);
        summary.total += size;
        ++summary.entries;
        try {
            compressNamed(archive, entry.source, size, coder, codingRun.text, report, summary);
        } catch (const RunFailed&) {
            // The system's error has been reported; say which input it ended.
            report.inputNotArchived(entry.source);
            throw;
        }
    }
    coder.flush();
    return summary;
}

}  // namespace korvo
