// BodyReader: an existing archive read entry by entry as its reader asks,
// with nothing written anywhere. Opening reads the identification line, the
// entry lines and, when the first line announces one, the integrity record,
// and checks them as extraction does; then next() moves to each entry in
// header order and read() decodes its bytes on demand through the filter its
// type byte chooses, with the one coder of the body. The read that decodes
// an entry's last byte checks the entry (its stream, and with a record its
// hash); the next() after the last entry checks the end of the body (where
// the record begins and the whole archive's hash, or without a record the
// bytes after the body).
//
// Every failure is told to the reporter as the program tells it when it
// tests the archive, and becomes the reader's status; after one, nothing but
// the accessors may be used. A system error (a temporary file of the text
// transform that cannot be made) is reported and thrown as RunFailed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/EntryCoder.hpp"
#include "archive/EntryLine.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/RunProgress.hpp"
#include "filters/Filter.hpp"
#include "platform/ContentHash.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class BodyProgress;

class BodyReader {
public:
    enum class Status {
        Ok,
        End,                // next(): there is no further entry, and the body ended as it must
        NotArchive,         // open(): no identification line of an archive
        Damaged,            // a bad entry line, a record or an entry that does not match, trailing data
        Truncated,          // a header with no end, a record missing, a body that ends inside an entry
        DictionaryMissing,  // an entry's text stream needs a dictionary that could not be loaded
    };

    // The archive in `archive` (at its start), named `archiveName` in what
    // is reported.
    BodyReader(File archive, std::string archiveName, ArchiveReporter& report);
    BodyReader(const BodyReader&) = delete;
    BodyReader& operator=(const BodyReader&) = delete;

    // Reads and checks the header and the record (see above); Ok, NotArchive,
    // Damaged or Truncated (a header without its 0x1A, or a record announced
    // that is not there). Without `withRecord` an announced record is left
    // unread (a listing of the header alone): the body is then not decoded.
    Status open(bool withRecord = true);

    int level() const { return level_; }
    const std::vector<EntryLine>& entries() const { return entries_; }
    // The archive's record; null when it has none.
    const FoundRecord* record() const { return record_ ? &*record_ : nullptr; }
    const std::string& archiveName() const { return name_; }
    // The archive's file (its position is the reader's while it decodes).
    File& file() { return archive_; }

    // Moves to the next entry, `entry` pointing at its line: an entry not
    // read to its end is decoded to it and checked first (its failure is the
    // status). End once the last entry is done and the end of the body
    // checked; Damaged when the body goes on after it, or the archive does
    // not match its record.
    Status next(const EntryLine*& entry);

    // Decodes up to `capacity` bytes of the current entry into `buffer`,
    // `got` taking their count (0 at the entry's end). The read that decodes
    // the entry's last byte checks it: Damaged, Truncated or
    // DictionaryMissing then, with `got` 0.
    Status read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got);

    // What the body is decoded with, given once before the first next():
    // the filters' state and events come from `run` (which outlives the
    // reader), and `progress` (may be null) is told the decoder's place in
    // the body. The coder is created on the first next().
    void prepare(const CodingRun& run, BodyProgress* progress);

    // True once the archive is open and nothing of its body has been
    // decoded (no next() yet).
    bool untouched() const { return phase_ == Phase::Opened; }
    // The archive positioned at the start of its body, for a caller that
    // decodes the whole body on its own instead (while untouched()).
    File& bodyAtStart();

private:
    enum class Phase { Closed, Opened, InEntry, EntryDone, Ended, Failed };

    Status fail(Status status);
    // Creates the coder at the start of the body.
    void startBody();
    // Decodes the current entry's bytes into `buffer` (null: discarded) up
    // to `capacity` or the entry's end, whichever is first.
    Status decode(std::uint8_t* buffer, std::size_t capacity, std::size_t& got);
    // The checks of an entry whose last byte has been decoded.
    Status finishEntry();
    // The checks of the end of the body.
    Status finishBody();

    File archive_;
    std::string name_;
    ArchiveReporter& report_;
    std::optional<CodingRun> run_;
    BodyProgress* progress_ = nullptr;
    std::optional<ProgressRelay> relay_;

    int level_ = 0;
    std::vector<EntryLine> entries_;
    std::optional<FoundRecord> record_;
    std::int64_t bodyStart_ = 0;

    Phase phase_ = Phase::Closed;
    std::optional<EntryCoder> coder_;
    std::optional<RunProgress> runProgress_;
    std::unique_ptr<Filter> filter_;
    std::optional<ContentHash> hash_;
    Status failure_ = Status::NotArchive;  // what failed (Phase::Failed), or nothing is open
    std::size_t next_ = 0;                 // the entry the next next() begins
    std::size_t current_ = 0;              // the entry being read (InEntry, EntryDone)
    std::int32_t position_ = 0;            // of the bytes of the current entry, those decoded
};

}  // namespace korvo
