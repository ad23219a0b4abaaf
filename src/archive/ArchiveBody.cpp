#include "archive/ArchiveBody.hpp"

#include <cstdio>
#include <optional>

#include "archive/EntryAction.hpp"
#include "archive/EntryFilters.hpp"
#include "archive/HeaderReader.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "archive/SystemError.hpp"
#include "filters/Filter.hpp"
#include "model/CodingState.hpp"
#include "platform/InputFile.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

void reportTruncation(const std::string& archiveName, const std::string& name, BodySummary& summary) {
    std::fflush(stdout);
    std::fprintf(stderr, "Archive %s is truncated: %s is incomplete\n", archiveName.c_str(), name.c_str());
    summary.failed = true;
}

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
    std::printf(" -> %4d   \n", static_cast<int>(archive.tell() - start));
}

// Decodes one entry of an existing archive into its target; false when the
// body ended before the entry did.
bool decodeNamed(const std::string& name, std::int32_t size, ArithmeticCoder& coder, const FilterContext& context,
                 BodySummary& summary) {
    EntryTarget target = chooseTarget(name);
    const bool complete = decodeEntry(target.action, target.file, size, coder, context);
    if (target.action == EntryAction::Extract && !target.file.close()) {
        reportSystemError(name);
        summary.failed = true;
    }
    return complete;
}

}  // namespace

BodySummary codeBody(File& archive, const std::string& archiveName, std::int64_t headerPosition, bool extracting,
                     ArithmeticCoder& coder, const FilterContext& context, const std::vector<std::string>& sources) {
    CodingState& state = context.state;
    BodySummary summary;
    std::int64_t bodyPosition = archive.tell();
    std::string lastName;
    std::size_t entries = 0;
    for (;;) {
        archive.seek(headerPosition);
        const std::optional<EntryLine> entry = readEntryLine(archive);
        if (!entry) break;
        summary.total += entry->size;
        std::printf("%d\t%s: ", static_cast<int>(entry->size), printable(entry->name).c_str());
        state.fileSize = entry->size;
        if (entry->size < 0 || summary.total < 0 || summary.total > INT32_MAX) break;
        headerPosition = archive.tell();
        archive.seek(bodyPosition);
        lastName = entry->name;
        if (extracting) {
            const bool complete = decodeNamed(entry->name, entry->size, coder, context, summary);
            if (!complete || coder.truncated()) {
                if (!complete) std::printf("truncated  \n");
                reportTruncation(archiveName, entry->name, summary);
                return summary;
            }
        } else {
            compressNamed(archive, sources.at(entries), entry->size, coder, context, summary);
        }
        bodyPosition = archive.tell();
        ++entries;
    }
    archive.seek(bodyPosition);
    coder.flush();
    if (extracting && coder.truncated()) reportTruncation(archiveName, lastName, summary);
    return summary;
}

}  // namespace korvo
