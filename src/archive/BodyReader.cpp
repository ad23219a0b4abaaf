/*
 * Decodes an archive's body on demand, as a state machine over phase_. open() leaves it Opened,
 * with the entry table and the body's start kept; the first next() builds the coder there, and
 * each entry then goes from InEntry to EntryDone through decode() and finishEntry(), until
 * finishBody() sets Ended. The coder runs through the body as one stream, so an entry the caller
 * leaves unread is still decoded and its bytes discarded. prepare() must come before the first
 * next(), since startBody() dereferences what it stores.
 */
#include "archive/BodyReader.hpp"

#include <cstdint>
#include <utility>

#include "archive/ArchiveReporter.hpp"
#include "archive/BodyEnd.hpp"
#include "archive/EntryProblem.hpp"
#include "archive/HeaderReader.hpp"
#include "filters/FilterReporter.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

BodyReader::BodyReader(File archive, std::string archiveName, ArchiveReporter& report)
    : archive_(std::move(archive)), name_(std::move(archiveName)), report_(report) {}

void BodyReader::prepare(const CodingRun& run, BodyProgress* progress) {
    run_.emplace(run);
    // The filters report to this relay rather than to run.report directly, so that startBody() can
    // attach the progress display later, once the coder exists.
    relay_.emplace(run.report, nullptr);
    progress_ = progress;
}

// Keeps the status so that later next() and read() calls repeat it. The filter is gone afterwards,
// so callers return at once.
BodyReader::Status BodyReader::fail(Status status) {
    phase_ = Phase::Failed;
    failure_ = status;
    filter_.reset();
    return status;
}

BodyReader::Status BodyReader::open(bool withRecord) {
    bool announced = false;
    try {
        level_ = readIdentification(archive_, name_, report_, &announced);
    } catch (const RunFailed&) {
        // Told as not an archive; nothing else fails there.
        return fail(Status::NotArchive);
    }
    EntryLinesRead lines = scanEntryLines(archive_);
    if (!lines.ended) {
        report_.archiveIncomplete(name_);
        return fail(Status::Truncated);
    }
    if (lines.firstBad != 0) {
        report_.archiveDamaged(name_, lines.firstBad);
        return fail(Status::Damaged);
    }
    entries_ = std::move(lines.entries);
    // Taken here because the entry lines have just been consumed and findRecord() then works on
    // the same file.
    bodyStart_ = archive_.tell();
    if (announced && withRecord) {
        FoundRecord found;
        const RecordFault fault = findRecord(archive_, entries_.size(), found);
        if (fault != RecordFault::None) {
            report_.archiveFailsCheck(name_);
            return fail(fault == RecordFault::Missing ? Status::Truncated : Status::Damaged);
        }
        record_ = std::move(found);
    }
    phase_ = Phase::Opened;
    return Status::Ok;
}

File& BodyReader::bodyAtStart() {
    archive_.seek(bodyStart_);
    return archive_;
}

void BodyReader::startBody() {
    if (!record_) report_.archiveUnchecked(name_);
    // The tables are set up for the whole body, as they were when it was
    // written.
    std::int64_t runBytes = 0;
    for (const EntryLine& entry : entries_) runBytes += entry.size;
    archive_.seek(bodyStart_);
    coder_.emplace(EntryCoder::Mode::Decompress, archive_, level_, runBytes,
                   CodingRun{run_->text, *relay_, run_->images, run_->memory});
    // Progress is the coder's place in the body, from where it stands once
    // it has read its first bytes.
    if (progress_) {
        // If the archive has 1000 bytes and stands at 60 after the coder's first reads, the total
        // is 940.
        const std::int64_t start = archive_.tell();
        relay_->follow(runProgress_.emplace(*progress_, archive_, true, archive_.size() - start));
    }
    next_ = 0;
}

BodyReader::Status BodyReader::next(const EntryLine*& entry) {
    entry = nullptr;
    switch (phase_) {
    case Phase::Closed:
    case Phase::Failed:
        return failure_;
    case Phase::Ended:
        return Status::End;
    case Phase::InEntry: {
        std::size_t got = 0;
        // With SIZE_MAX only the entry's size ends the loop, so the rest is decoded, hashed and
        // checked as if it had been read.
        const Status status = decode(nullptr, SIZE_MAX, got);
        if (status != Status::Ok) return status;
        break;
    }
    case Phase::Opened:
        startBody();
        break;
    case Phase::EntryDone:
        break;
    }
    // An archive with no entries comes here straight from startBody(), so its body's end is
    // checked too.
    if (next_ == entries_.size()) return finishBody();
    current_ = next_++;
    const EntryLine& line = entries_[current_];
    filter_ = coder_->beginEntry(line.size);
    if (record_) hash_.emplace();
    position_ = 0;
    phase_ = Phase::InEntry;
    entry = &line;
    return Status::Ok;
}

BodyReader::Status BodyReader::read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    switch (phase_) {
    case Phase::InEntry:
        return decode(buffer, capacity, got);
    case Phase::EntryDone:
        return Status::Ok;
    case Phase::Failed:
        return failure_;
    default:
        return Status::End;
    }
}

// An entry of 10 bytes read with a capacity of 4 gives 4, 4 and 2 bytes; the third call also runs
// finishEntry(), and a fourth read() gives Ok with 0. An entry of size 0 skips the loop and is
// checked on the first call. `got` is set last, so a failure reports 0 even when bytes have
// already gone into `buffer`.
BodyReader::Status BodyReader::decode(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    const EntryLine& line = entries_[current_];
    Filter& filter = *filter_;
    // The bytes are those extraction writes, one decode() each, a stream
    // that ended early giving 0xFF.
    std::size_t done = 0;
    while (done < capacity && position_ < line.size) {
        const int d = filter.decode();
        // Asked after decode(), the call that may run past the end; that byte reaches neither the
        // buffer nor the hash.
        if (filter.sourceExhausted()) {
            report_.archiveTruncated(name_, line.name);
            return fail(Status::Truncated);
        }
        const auto byte = static_cast<std::uint8_t>(d & 255);
        if (buffer) buffer[done] = byte;
        if (hash_) hash_->add(byte);
        ++done;
        reportProgress(filter.report, position_);
        ++position_;
    }
    if (position_ == line.size) {
        const Status status = finishEntry();
        if (status != Status::Ok) return status;
    }
    got = done;
    return Status::Ok;
}

BodyReader::Status BodyReader::finishEntry() {
    const EntryLine& line = entries_[current_];
    const DecodeStatus stream = filter_->status();
    // A text filter tells the run how its stream ended as it goes.
    filter_.reset();
    if (coder_->truncated()) {
        report_.archiveTruncated(name_, line.name);
        return fail(Status::Truncated);
    }
    const std::string problem = streamProblem(stream);
    const std::string checked = record_ ? checkProblem(record_->record.entries[current_], hash_->digest()) : "";
    // A mismatch with the record outranks the stream's own problem in both words and status: a
    // missing dictionary is told as DictionaryMissing only when there is no record or its check
    // passed, else as Damaged.
    if (!checked.empty() || !problem.empty()) {
        report_.entryFailed(name_, line.name, checked.empty() ? problem : checked);
        const bool dictionary = checked.empty() && stream == DecodeStatus::DictionaryMissing;
        return fail(dictionary ? Status::DictionaryMissing : Status::Damaged);
    }
    phase_ = Phase::EntryDone;
    return Status::Ok;
}

BodyReader::Status BodyReader::finishBody() {
    if (record_) {
        // The record begins right after the body's last coded byte, and the
        // archive's hash covers every byte before its trailer.
        if (bodyEnd(archive_, *coder_) != record_->start || !record_->intact) {
            report_.archiveFailsCheck(name_);
            return fail(Status::Damaged);
        }
    } else if (const std::int64_t trailing = trailingBytes(archive_, *coder_); trailing > 0) {
        report_.trailingData(name_, trailing);
        return fail(Status::Damaged);
    }
    phase_ = Phase::Ended;
    return Status::End;
}

}  // namespace korvo
