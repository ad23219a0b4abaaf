#include "archive/ExistingArchiveBody.hpp"

#include <optional>

#include "archive/ArchiveReporter.hpp"
#include "archive/BodyEnd.hpp"
#include "archive/EntryCoder.hpp"
#include "archive/EntryDispatch.hpp"
#include "archive/EntryProblem.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/MemberSelection.hpp"
#include "archive/RunProgress.hpp"
#include "platform/ContentHash.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// How an entry ended when it ended neither extracted nor identical: the
// words for standard error and the kind of failure.
struct EntryOutcome {
    std::string text;
    BodyFault fault = BodyFault::None;
};

// Ends the entry's line after its bytes decoded completely and returns the
// outcome when the entry ended neither extracted nor identical (else an
// empty one). `problem` is why the decoded bytes must not take the stored
// name (empty when they may); `checked`, why the integrity record refuses
// them (empty when it holds them or there is none); a committed file takes
// `metadata`. A comparison whose finding was left to the caller (`deferred`)
// is told here, unless the record refuses the entry.
EntryOutcome finishEntry(const EntryTarget& target, ExtractionTarget& output, const DecodeResult& result,
                         const EntryOutcome& problem, const std::string& checked, const FileMetadata& metadata,
                         bool deferred, ArchiveReporter& report) {
    switch (target.action) {
    case EntryAction::Extract: {
        EntryOutcome why = checked.empty() ? problem : EntryOutcome{checked, BodyFault::Damaged};
        if (why.text.empty()) {
            const PathStatus committed = output.commit(metadata);
            if (committed == PathStatus::Ok) {
                report.entryExtracted();
                return {};
            }
            why = {pathProblem(committed), pathFault(committed)};
        } else {
            output.discard();
        }
        report.entryNotExtracted(why.text);
        return {"not extracted: " + why.text, why.fault};
    }
    case EntryAction::Compare:
        if (!checked.empty()) {
            report.entryNotCompared(checked);
            return {"not compared: " + checked, BodyFault::Damaged};
        }
        // Else compareEntry has ended the line, or it is ended here.
        if (deferred) reportComparison(result, report);
        if (!result.difference.empty()) return {result.difference, BodyFault::Exists};
        if (problem.text.empty()) return {};
        return {"not compared: " + problem.text, problem.fault};
    case EntryAction::Skip:
        break;
    }
    if (target.notCompared) {
        report.entryNotCompared(target.refusal);
        return {"not compared: " + target.refusal, pathFault(target.refused)};
    }
    report.entrySkipped();
    // A tested entry is skipped with no refusal: only its stream and the
    // integrity record can fail it.
    if (!target.refusal.empty()) return {target.refusal, pathFault(target.refused)};
    return checked.empty() ? problem : EntryOutcome{checked, BodyFault::Damaged};
}

// Decodes an entry that was not selected, saying nothing of it; false when
// the body ends inside it.
bool passOver(const EntryLine& entry, EntryCoder& coder, ArchiveReporter& report) {
    File none;
    const DecodeResult result = coder.decodeEntry(EntryAction::Skip, none, entry.size, report);
    return result.complete && !coder.truncated();
}

}  // namespace

BodySummary extractBody(File& archive, const std::string& archiveName, const std::vector<EntryLine>& entries,
                        BodyMode mode, const MemberSelection& selection, const DirectoryHandle& directory,
                        int level, const CodingRun& codingRun, ArchiveReporter& report, PendingFiles& pending,
                        BodyProgress* progress, const FoundRecord* record) {
    if (!record) report.archiveUnchecked(archiveName);
    // The tables are set up for the whole body, as they were when it was
    // written, whatever part of it is decoded.
    std::int64_t runBytes = 0;
    for (const EntryLine& entry : entries) runBytes += entry.size;
    ProgressRelay relay(codingRun.report, nullptr);
    EntryCoder coder(EntryCoder::Mode::Decompress, archive, level, runBytes,
                     {codingRun.text, relay, codingRun.images, codingRun.memory});
    // Decoding, progress is the coder's place in the body, measured from
    // where the coder stands once it has read its first bytes.
    std::optional<RunProgress> run;
    if (progress) {
        const std::int64_t bodyStart = archive.tell();
        relay.follow(run.emplace(*progress, archive, true, archive.size() - bodyStart));
    }
    BodySummary summary;
    std::int64_t trailing = 0;
    const std::size_t end = selection.end(entries);
    for (std::size_t i = 0; i < end; ++i) {
        const EntryLine& entry = entries[i];
        const bool selected = selection.selects(entry.name);
        if (!selected) {
            if (!passOver(entry, coder, report)) {
                report.archiveTruncated(archiveName, entry.name);
                summary.fail(BodyFault::Truncated);
                return summary;
            }
            continue;
        }
        summary.total += entry.size;
        ++summary.entries;
        report.entryBegun(entry.size, entry.name);
        ExtractionTarget output(pending);
        EntryTarget target = mode == BodyMode::Test ? EntryTarget{EntryAction::Skip, File(), {}}
                                                    : chooseTarget(directory, entry.name, output);
        File& file = target.action == EntryAction::Extract ? output.file() : target.file;
        DecodeResult result;
        std::optional<ContentHash> hash;
        if (record) hash.emplace();
        try {
            result = coder.decodeEntry(target.action, file, entry.size, report, hash ? &*hash : nullptr);
        } catch (const RunFailed&) {
            // The system's error has been reported; say which entry it ended.
            report.entryNotExtracted({});
            report.entryFailed(archiveName, entry.name, "not extracted: the run failed");
            throw;
        }
        if (!result.complete || coder.truncated()) {
            output.discard();
            // A comparison that ran to its end has printed its outcome, or
            // prints it now.
            if (record && result.complete && target.action == EntryAction::Compare) reportComparison(result, report);
            if (target.action == EntryAction::Extract) report.entryNotExtracted("archive is truncated");
            else if (!result.complete || target.action != EntryAction::Compare) report.entryTruncated();
            report.archiveTruncated(archiveName, entry.name);
            summary.fail(BodyFault::Truncated);
            return summary;
        }
        EntryOutcome problem{streamProblem(result.stream), result.stream == DecodeStatus::DictionaryMissing
                                                               ? BodyFault::Dictionary
                                                               : BodyFault::Damaged};
        const std::string checked = record ? checkProblem(record->record.entries[i], hash->digest()) : std::string();
        // A damaged archive may have damaged modes and times: a file whose
        // bytes match is still extracted, without them.
        const FileMetadata metadata = record && record->intact ? record->record.entries[i].metadata : FileMetadata{};
        // With a record, its hashes take the place of the trailing-data rule.
        if (!record && i + 1 == entries.size()) {
            trailing = trailingBytes(archive, coder);
            // At levels 1..9 the decoder read trailing bytes where it would
            // have read the end of the archive: the last bytes may be wrong.
            if (target.action == EntryAction::Extract && problem.text.empty() && trailing > 0 && coder.level() > 0)
                problem = {"trailing data after the body", BodyFault::Damaged};
        }
        const EntryOutcome outcome =
            finishEntry(target, output, result, problem, checked, metadata, record != nullptr, report);
        if (!outcome.text.empty()) {
            report.entryFailed(archiveName, entry.name, outcome.text);
            summary.fail(outcome.fault);
        }
    }
    if (record) {
        // The record begins right after the body's last coded byte (where the
        // decoding reached it: members may end it early), and the archive's
        // hash covers every byte before its trailer.
        const bool reachedEnd = end == entries.size();
        if ((reachedEnd && bodyEnd(archive, coder) != record->start) || !record->intact) {
            report.archiveFailsCheck(archiveName);
            summary.fail(BodyFault::Damaged);
        }
        return summary;
    }
    // Trailing data is seen only where the decoding reached the last entry.
    if (entries.empty()) trailing = trailingBytes(archive, coder);
    if (trailing > 0) {
        report.trailingData(archiveName, trailing);
        summary.fail(BodyFault::Damaged);
    }
    return summary;
}

}  // namespace korvo
