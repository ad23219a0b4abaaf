#include "archive/NewArchiveBody.hpp"

#include <cerrno>
#include <optional>

#include "archive/ArchiveReporter.hpp"
#include "archive/EntryFilters.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/RunProgress.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/Filter.hpp"
#include "model/CodingState.hpp"
#include "platform/InputFile.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// Compresses the file an entry is read from (the path given for it, not its
// stored name). A file that is gone or is no longer a regular file, or whose
// size is not the one in the header, is reported and its entry still holds
// `size` bytes: what could be read, then 0xFF bytes. Ends the entry's line
// with how much the body grew.
void compressNamed(File& archive, const std::string& source, std::int32_t size, ArithmeticCoder& coder,
                   const FilterContext& context, ArchiveReporter& report, BodySummary& summary) {
    const std::int64_t start = archive.tell();
    File input;
    std::int64_t opened = 0;
    const InputStatus status = openInputFile(source, input, opened);
    const char* change = nullptr;
    if (status == InputStatus::Ok) {
        compressNamedEntry(source, input, size, coder, context, report);
        if (opened != size || currentSize(input) != size) change = "file changed size while being read";
    } else {
        compressPadding(size, coder, context, report);
        change = status == InputStatus::NotRegular ? "no longer a regular file" : nullptr;
        if (!change) report.systemError(source, errno);
        summary.inputChanged = true;
    }
    if (change) {
        report.inputChanged(source, change);
        summary.inputChanged = true;
    }
    report.entryCompressed(archive.tell() - start);
}

}  // namespace

BodySummary codeBody(File& archive, const std::vector<NewEntry>& entries, ArithmeticCoder& coder,
                     const FilterContext& runContext, ArchiveReporter& report, BodyProgress* progress) {
    std::optional<RunProgress> run;
    if (progress) {
        std::int64_t total = 0;
        for (const NewEntry& entry : entries) total += entry.line.size;
        run.emplace(*progress, archive, false, total);
    }
    ProgressRelay relay(runContext.report, run ? &*run : nullptr);
    const FilterContext context{runContext.state, runContext.text, relay};
    BodySummary summary;
    context.state.runBytes = 0;
    for (const NewEntry& entry : entries) context.state.runBytes += entry.line.size;
    for (const NewEntry& entry : entries) {
        const std::int32_t size = entry.line.size;
        report.entryBegun(size, entry.line.name);
        context.state.fileSize = size;
        if (run) run->entryStarted(summary.total, size);
        summary.total += size;
        ++summary.entries;
        try {
            compressNamed(archive, entry.source, size, coder, context, report, summary);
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
