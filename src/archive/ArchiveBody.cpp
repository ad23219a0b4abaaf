#include "archive/ArchiveBody.hpp"

#include <cstdio>
#include <optional>

#include "archive/EntryFilters.hpp"
#include "archive/HeaderReader.hpp"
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
// stored name). A file that is gone or is no longer a regular file, or whose
// size is not the one in the header, is reported and its entry still holds
// `size` bytes: what could be read, then 0xFF bytes. Prints how much the body
// grew.
void compressNamed(File& archive, const std::string& source, std::int32_t size, ArithmeticCoder& coder,
                   const FilterContext& context, BodySummary& summary) {
    const std::int64_t start = archive.tell();
    File input;
    std::int64_t opened = 0;
    const InputStatus status = openInputFile(source, input, opened);
    const char* change = nullptr;
    if (status == InputStatus::Ok) {
        compressNamedEntry(source, input, size, coder, context);
        if (opened != size || currentSize(input) != size) change = "file changed size while being read";
    } else {
        compressPadding(size, coder, context);
        change = status == InputStatus::NotRegular ? "no longer a regular file" : nullptr;
        if (!change) reportSystemError(source);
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

BodySummary codeBody(File& archive, std::int64_t headerPosition, const std::vector<std::string>& sources,
                     ArithmeticCoder& coder, const FilterContext& runContext, BodyProgress* progress) {
    std::optional<RunProgress> run;
    if (progress) run.emplace(*progress, archive, false, headerPosition);
    ProgressRelay relay(runContext.report, run ? &*run : nullptr);
    const FilterContext context{runContext.state, runContext.text, relay};
    CodingState& state = context.state;
    BodySummary summary;
    std::int64_t bodyPosition = archive.tell();
    for (;;) {
        archive.seek(headerPosition);
        const std::optional<EntryLine> entry = readEntryLine(archive);
        if (!entry) break;
        const std::int64_t before = summary.total;
        summary.total += entry->size;
        std::printf("%d\t%s: ", static_cast<int>(entry->size), printable(entry->name).c_str());
        state.fileSize = entry->size;
        if (entry->size < 0 || summary.total < 0 || summary.total > INT32_MAX) break;
        ++summary.entries;
        if (run) run->entryStarted(before, entry->size);
        headerPosition = archive.tell();
        archive.seek(bodyPosition);
        compressNamed(archive, sources.at(static_cast<std::size_t>(summary.entries - 1)), entry->size, coder, context,
                      summary);
        bodyPosition = archive.tell();
    }
    archive.seek(bodyPosition);
    coder.flush();
    return summary;
}

}  // namespace korvo
