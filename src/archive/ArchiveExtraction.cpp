#include "archive/ArchiveExtraction.hpp"

#include <cstdio>
#include <optional>

#include "archive/EntryAction.hpp"
#include "archive/EntryFilters.hpp"
#include "archive/MemberSelection.hpp"
#include "archive/RunProgress.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/Filter.hpp"
#include "model/CodingState.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// At the end of an intact body at levels 1..9 the decoder has read exactly
// this many bytes past the end of the archive: it holds four bytes ahead of
// the range, and the encoder's flush wrote one.
constexpr std::int64_t kReadsPastIntactEnd = 3;

// One line on standard error for an entry that ended neither extracted nor
// identical.
void reportEntry(const std::string& archiveName, const std::string& name, const std::string& outcome) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s: %s\n", printable(archiveName).c_str(), printable(name).c_str(), outcome.c_str());
}

void reportTruncation(const std::string& archiveName, const std::string& name) {
    std::fflush(stdout);
    std::fprintf(stderr, "Archive %s is truncated: %s is incomplete\n", printable(archiveName).c_str(),
                 printable(name).c_str());
}

// Why a filter's own stream keeps its entry from being extracted; empty when
// it decoded cleanly.
std::string streamProblem(DecodeStatus status) {
    switch (status) {
    case DecodeStatus::Ok:
        break;
    case DecodeStatus::Corrupt:
        return "corrupt text stream";
    case DecodeStatus::DictionaryMissing:
        return "dictionary missing";
    case DecodeStatus::Undecodable:
        return "text stream cannot be decoded";
    case DecodeStatus::Stopped:
        return "no text decoded after a corrupt stream";
    }
    return {};
}

// The bytes after the end of the body: those the decoder left unread, and
// at levels 1..9 those it read where an intact body would have ended.
std::int64_t trailingBytes(File& archive, const ArithmeticCoder& coder) {
    const std::int64_t unread = archive.size() - archive.tell();
    if (coder.level() == 0) return unread;
    return unread + kReadsPastIntactEnd - coder.bytesPastEnd();
}

// Ends the entry's line after its bytes decoded completely and returns the
// outcome for standard error when the entry ended neither extracted nor
// identical. `problem` is why the decoded bytes must not take the stored
// name (empty when they may).
std::string finishEntry(const EntryTarget& target, ExtractionTarget& output, const DecodeResult& result,
                        const std::string& problem) {
    std::string outcome;
    switch (target.action) {
    case EntryAction::Extract:
        if (problem.empty()) {
            const PathStatus committed = output.commit();
            if (committed == PathStatus::Ok) {
                std::printf("extracted  \n");
                return {};
            }
            outcome = "not extracted: " + pathProblem(committed);
        } else {
            output.discard();
            outcome = "not extracted: " + problem;
        }
        std::printf("%s\n", outcome.c_str());
        return outcome;
    case EntryAction::Compare:
        // compareEntry has ended the line.
        if (!result.difference.empty()) return result.difference;
        return problem.empty() ? std::string() : "not compared: " + problem;
    case EntryAction::Skip:
        break;
    }
    if (target.notCompared) {
        outcome = "not compared: " + target.refusal;
        std::printf("%s\n", outcome.c_str());
        return outcome;
    }
    std::printf("skipped    \n");
    // A tested entry is skipped with no refusal: only its stream can fail it.
    return target.refusal.empty() ? problem : target.refusal;
}

// Decodes an entry that was not selected, saying nothing of it; false when
// the body ends inside it.
bool passOver(const EntryLine& entry, ArithmeticCoder& coder, const FilterContext& context) {
    context.state.fileSize = entry.size;
    File none;
    const DecodeResult result = decodeEntry(EntryAction::Skip, none, entry.size, coder, context);
    return result.complete && !coder.truncated();
}

}  // namespace

BodySummary extractBody(File& archive, const std::string& archiveName, const std::vector<EntryLine>& entries,
                        BodyMode mode, const MemberSelection& selection, const DirectoryHandle& directory,
                        ArithmeticCoder& coder, const FilterContext& runContext, PendingFiles& pending,
                        BodyProgress* progress) {
    std::optional<RunProgress> run;
    if (progress) {
        const std::int64_t bodyStart = archive.tell();
        run.emplace(*progress, archive, true, archive.size() - bodyStart);
    }
    ProgressRelay relay(runContext.report, run ? &*run : nullptr);
    const FilterContext context{runContext.state, runContext.text, relay};
    BodySummary summary;
    std::int64_t trailing = 0;
    context.state.runBytes = 0;
    const std::size_t end = selection.end(entries);
    for (std::size_t i = 0; i < end; ++i) context.state.runBytes += entries[i].size;
    for (std::size_t i = 0; i < end; ++i) {
        const EntryLine& entry = entries[i];
        const bool selected = selection.selects(entry.name);
        if (!selected) {
            if (!passOver(entry, coder, context)) {
                reportTruncation(archiveName, entry.name);
                summary.failed = true;
                return summary;
            }
            continue;
        }
        summary.total += entry.size;
        ++summary.entries;
        std::printf("%d\t%s: ", static_cast<int>(entry.size), printable(entry.name).c_str());
        context.state.fileSize = entry.size;
        ExtractionTarget output(pending);
        EntryTarget target = mode == BodyMode::Test ? EntryTarget{EntryAction::Skip, File(), {}}
                                                    : chooseTarget(directory, entry.name, output);
        File& file = target.action == EntryAction::Extract ? output.file() : target.file;
        DecodeResult result;
        try {
            result = decodeEntry(target.action, file, entry.size, coder, context);
        } catch (const RunFailed&) {
            // The system's error has been reported; say which entry it ended.
            std::printf("not extracted\n");
            reportEntry(archiveName, entry.name, "not extracted: the run failed");
            throw;
        }
        if (!result.complete || coder.truncated()) {
            output.discard();
            // A comparison that ran to its end has printed its outcome.
            if (target.action == EntryAction::Extract) std::printf("not extracted: archive is truncated\n");
            else if (!result.complete || target.action != EntryAction::Compare) std::printf("truncated  \n");
            reportTruncation(archiveName, entry.name);
            summary.failed = true;
            return summary;
        }
        std::string problem = streamProblem(result.stream);
        if (i + 1 == entries.size()) {
            trailing = trailingBytes(archive, coder);
            // At levels 1..9 the decoder read trailing bytes where it would
            // have read the end of the archive: the last bytes may be wrong.
            if (target.action == EntryAction::Extract && problem.empty() && trailing > 0 && coder.level() > 0)
                problem = "trailing data after the body";
        }
        const std::string outcome = finishEntry(target, output, result, problem);
        if (!outcome.empty()) {
            reportEntry(archiveName, entry.name, outcome);
            summary.failed = true;
        }
    }
    // Trailing data is seen only where the decoding reached the last entry.
    if (entries.empty()) trailing = trailingBytes(archive, coder);
    if (trailing > 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "Archive %s has %lld byte%s of trailing data\n", printable(archiveName).c_str(),
                     static_cast<long long>(trailing), trailing == 1 ? "" : "s");
        summary.failed = true;
    }
    return summary;
}

}  // namespace korvo
