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
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// Compresses the named file; prints how much the body grew.
void compressNamed(File& archive, const std::string& name, std::int32_t size, ArithmeticCoder& coder,
                   const FilterContext& context) {
    const std::int64_t start = archive.tell();
    File input = File::open(name, "rb");
    if (!input) {
        reportSystemError(name);
        throw RunFailed{};
    }
    compressNamedEntry(name, input, size, coder, context);
    std::printf(" -> %4d   \n", static_cast<int>(archive.tell() - start));
}

}  // namespace

BodySummary codeBody(File& archive, std::int64_t headerPosition, ArithmeticCoder& coder,
                     const FilterContext& runContext, BodyProgress* progress) {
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
        compressNamed(archive, entry->name, entry->size, coder, context);
        bodyPosition = archive.tell();
    }
    archive.seek(bodyPosition);
    coder.flush();
    return summary;
}

}  // namespace korvo
