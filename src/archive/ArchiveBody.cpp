#include "archive/ArchiveBody.hpp"

#include <cstdio>
#include <optional>

#include "archive/EntryFilters.hpp"
#include "archive/ArchiveCreation.hpp"
#include "archive/RunProgress.hpp"
#include "archive/SystemError.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/Filter.hpp"
#include "model/CodingState.hpp"
#include "platform/InputFile.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// Compresses the file an entry is read from (the path given for it, not its
// stored name; for a file a walk found, only where the walk saw it). A file
// that is gone, is no longer a regular file or, found by a walk, is now
// reached through a link or is another file, or whose size is not the one
// in the header, is reported and its entry still holds `size` bytes: what
// could be read, then 0xFF bytes (all of them for a file not read). Prints
// how much the body grew.
void compressNamed(File& archive, const NewEntry& entry, std::int32_t size, ArithmeticCoder& coder,
                   const FilterContext& context, BodySummary& summary) {
    const std::string& source = entry.source;
    const std::int64_t start = archive.tell();
    File input;
    std::int64_t opened = 0;
    const InputStatus status = openInputFile(source, entry.walked, input, opened);
    const char* change = nullptr;
    if (status == InputStatus::Ok) {
        compressNamedEntry(source, input, size, coder, context);
        if (opened != size || currentSize(input) != size) change = "file changed size while being read";
    } else {
        compressPadding(size, coder, context);
        if (status == InputStatus::NotRegular) change = "no longer a regular file";
        else if (status == InputStatus::Changed) change = "changed while archiving, not archived";
        else reportSystemError(source);
        summary.inputChanged = true;
    }
    if (change) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", printable(source).c_str(), change);
        summary.inputChanged = true;
    }
    std::printf(" -> %4lld   \n", static_cast<long long>(archive.tell() - start));
}

}  // namespace

BodySummary codeBody(File& archive, const std::vector<NewEntry>& entries, ArithmeticCoder& coder,
                     const FilterContext& runContext, BodyProgress* progress) {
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
        std::printf("%d\t%s: ", static_cast<int>(size), printable(entry.line.name).c_str());
        context.state.fileSize = size;
        if (run) run->entryStarted(summary.total, size);
        summary.total += size;
        ++summary.entries;
        try {
            compressNamed(archive, entry, size, coder, context, summary);
        } catch (const RunFailed&) {
            // The system's error has been reported; say which input it ended.
            std::fflush(stdout);
            std::fprintf(stderr, "%s: not archived: the run failed\n", printable(entry.source).c_str());
            throw;
        }
    }
    coder.flush();
    return summary;
}

}  // namespace korvo
