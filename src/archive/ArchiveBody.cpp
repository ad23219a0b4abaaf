#include "archive/ArchiveBody.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "archive/BodyProgress.hpp"
#include "archive/EntryAction.hpp"
#include "archive/EntryFilters.hpp"
#include "archive/HeaderReader.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "archive/SystemError.hpp"
#include "filters/Filter.hpp"
#include "filters/FilterReporter.hpp"
#include "model/CodingState.hpp"
#include "textfilter/TextRun.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

void reportTruncation(const std::string& archiveName, const std::string& name, BodySummary& summary) {
    std::fflush(stdout);
    std::fprintf(stderr, "Archive %s is truncated: %s is incomplete\n", archiveName.c_str(), name.c_str());
    summary.failed = true;
}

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

// Decodes one entry of an existing archive into its target (tested entries
// have none); false when the body ended before the entry did.
bool decodeNamed(const std::string& name, std::int32_t size, BodyMode mode, const std::string& archiveName,
                 ArithmeticCoder& coder, const FilterContext& context, BodySummary& summary) {
    EntryTarget target = mode == BodyMode::Test ? EntryTarget{EntryAction::Skip, File()} : chooseTarget(name);
    const bool corruptBefore = context.text.corruptStreamMet();
    const bool complete = decodeEntry(target.action, target.file, size, coder, context);
    if (target.action == EntryAction::Extract && !target.file.close()) {
        reportSystemError(name);
        summary.failed = true;
    }
    if (!corruptBefore && context.text.corruptStreamMet()) {
        std::fflush(stdout);
        std::fprintf(stderr, "Archive %s: the text stream of %s is corrupt\n", archiveName.c_str(), name.c_str());
        summary.failed = true;
    }
    return complete;
}

// A tested body must end where the coder's data ends. The decoder reads a
// few bytes past that end (its look-ahead; the look-ahead of a text segment's
// last bits varies), so bytes it never reached are what is reported.
void checkEnd(File& archive, const std::string& archiveName, BodySummary& summary) {
    const std::int64_t end = archive.tell();
    archive.seekEnd();
    if (archive.tell() <= end) return;
    std::fflush(stdout);
    std::fprintf(stderr, "Archive %s has data after its last entry\n", archiveName.c_str());
    summary.failed = true;
}

// The sum of the entry sizes up to the end of the list.
std::int64_t sizesInHeader(File& archive, std::int64_t headerPosition) {
    const std::int64_t resume = archive.tell();
    archive.seek(headerPosition);
    std::int64_t total = 0;
    while (const std::optional<EntryLine> entry = readEntryLine(archive)) {
        if (entry->size < 0 || total + entry->size > INT32_MAX) break;
        total += entry->size;
    }
    archive.seek(resume);
    return total;
}

// The run's progress from the positions the filters reach. Decoding, the
// coder's place in the body measures it exactly; coding a new archive, the
// entry's position against its size does (a transformed entry's shorter
// stream leaves its last part to the end of the entry).
class RunProgress {
public:
    RunProgress(BodyProgress& shown, File& archive, BodyMode mode, std::int64_t headerPosition)
        : shown_(shown), archive_(archive), decoding_(mode != BodyMode::Compress), bodyStart_(archive.tell()) {
        if (decoding_) {
            archive.seekEnd();
            total_ = archive.tell() - bodyStart_;
            archive.seek(bodyStart_);
        } else {
            total_ = sizesInHeader(archive, headerPosition);
        }
    }
    void entryStarted(std::int64_t before, std::int64_t size) {
        before_ = before;
        size_ = size;
        furthest_ = 0;
    }
    void position(std::int64_t position) {
        if (decoding_) {
            shown_.reached(archive_.tell() - bodyStart_, total_);
            return;
        }
        furthest_ = std::max(furthest_, std::min(position, size_));
        shown_.reached(before_ + furthest_, total_);
    }

private:
    BodyProgress& shown_;
    File& archive_;
    bool decoding_;
    std::int64_t bodyStart_;
    std::int64_t total_ = 0;
    std::int64_t before_ = 0;
    std::int64_t size_ = 0;
    std::int64_t furthest_ = 0;
};

// The run's reporter for the filters of the body, with the positions they
// reach turned into the run's progress (when there is a display for it).
class ProgressRelay final : public FilterReporter {
public:
    ProgressRelay(FilterReporter& to, RunProgress* run) : to_(to), run_(run) {}
    void progress(std::int64_t position) override {
        if (run_) run_->position(position);
    }
    void systemError(const std::string& name, int error) override { to_.systemError(name, error); }
    void transformDiffers(int type, std::int64_t position, int original, int decoded) override {
        to_.transformDiffers(type, position, original, decoded);
    }
    void transformMisread(int type, std::int64_t read, std::int64_t written) override {
        to_.transformMisread(type, read, written);
    }
    void corruptStream(CorruptPart part) override { to_.corruptStream(part); }
    void codewordNotEnded() override { to_.codewordNotEnded(); }
    void dictionaryNotOpened(const std::string& path) override { to_.dictionaryNotOpened(path); }
    void charsetLinesDiffer(const std::string& path, int pair) override { to_.charsetLinesDiffer(path, pair); }

private:
    FilterReporter& to_;
    RunProgress* run_;
};

}  // namespace

BodySummary codeBody(File& archive, const std::string& archiveName, std::int64_t headerPosition, BodyMode mode,
                     ArithmeticCoder& coder, const FilterContext& runContext, BodyProgress* progress) {
    std::optional<RunProgress> run;
    if (progress) run.emplace(*progress, archive, mode, headerPosition);
    ProgressRelay relay(runContext.report, run ? &*run : nullptr);
    const FilterContext context{runContext.state, runContext.text, relay};
    CodingState& state = context.state;
    BodySummary summary;
    std::int64_t bodyPosition = archive.tell();
    std::string lastName;
    for (;;) {
        archive.seek(headerPosition);
        const std::optional<EntryLine> entry = readEntryLine(archive);
        if (!entry) break;
        const std::int64_t before = summary.total;
        summary.total += entry->size;
        std::printf("%d\t%s: ", static_cast<int>(entry->size), entry->name.c_str());
        state.fileSize = entry->size;
        if (entry->size < 0 || summary.total < 0 || summary.total > INT32_MAX) break;
        ++summary.entries;
        if (run) run->entryStarted(before, entry->size);
        headerPosition = archive.tell();
        archive.seek(bodyPosition);
        lastName = entry->name;
        if (mode == BodyMode::Compress) {
            compressNamed(archive, entry->name, entry->size, coder, context);
        } else {
            const bool complete = decodeNamed(entry->name, entry->size, mode, archiveName, coder, context, summary);
            if (!complete || coder.truncated()) {
                if (!complete) std::printf("truncated  \n");
                reportTruncation(archiveName, entry->name, summary);
                return summary;
            }
        }
        bodyPosition = archive.tell();
    }
    archive.seek(bodyPosition);
    coder.flush();
    if (mode != BodyMode::Compress && coder.truncated()) reportTruncation(archiveName, lastName, summary);
    if (mode == BodyMode::Test && !summary.failed) checkEnd(archive, archiveName, summary);
    return summary;
}

}  // namespace korvo
