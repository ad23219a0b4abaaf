// ArchiveReader: reads one existing archive, for the program and for the
// library's reader handle alike. Opening reads and checks the header and the
// integrity record; then either the entries are read in header order on
// demand (next, read: the archive layer's BodyReader) or the whole body is
// extracted, compared or tested by the program's own extraction
// (extractAll). What a run owns is the caller's: the reporter every event
// is told to, the filters' state and the model tables' memory (CodingRun),
// the registry of temporary files. Failures are reported as they happen and
// come back as a status; a system error is reported and thrown as
// RunFailed, as in the archive layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/BodyReader.hpp"
#include "archive/BodySummary.hpp"
#include "archive/EntryCoder.hpp"
#include "archive/EntryLine.hpp"
#include "korvo.h"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class BodyProgress;
class DirectoryHandle;
class LibraryReporter;
class MemberSelection;
class PendingFiles;

class ArchiveReader {
public:
    using Status = BodyReader::Status;

    // The name memory archives go by in messages.
    static constexpr const char* kMemoryName = "<memory>";

    // A reader of the archive in `archive` (at its start), named
    // `archiveName` in what is told to `report`.
    ArchiveReader(File archive, std::string archiveName, ArchiveReporter& report);

    // Reads and checks the header and, when announced and `withRecord`, the
    // record (see BodyReader::open).
    Status open(bool withRecord = true) { return body_.open(withRecord); }

    int level() const { return body_.level(); }
    const std::vector<EntryLine>& entries() const { return body_.entries(); }
    // The record, null when the archive has none (or it was left unread).
    const FoundRecord* record() const { return body_.record(); }
    const std::string& archiveName() const { return body_.archiveName(); }
    // Entry `index` (below entries().size()) with what the record holds of
    // it; the name is valid while the reader lives.
    korvo_entry_info entryInfo(std::size_t index) const;
    // The archive's file (the statistics line measures it; the program
    // closes it to learn whether reading it failed).
    File& file() { return body_.file(); }

    // ---- the entries on demand (see BodyReader)
    void prepare(const CodingRun& run, BodyProgress* progress) { body_.prepare(run, progress); }
    Status next(const EntryLine*& entry) { return body_.next(entry); }
    Status read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) {
        return body_.read(buffer, capacity, got);
    }
    // True while nothing of the body has been decoded.
    bool untouched() const { return body_.untouched(); }

    // ---- the whole body at once, while untouched(): extracts the entries
    // `selection` selects below `directory`, or compares each with the file
    // at its name, or (BodyMode::Test) only decodes them, by the program's
    // rules (see extractBody), the temporary files registered in `pending`.
    BodySummary extractAll(BodyMode mode, const MemberSelection& selection, const DirectoryHandle& directory,
                           const CodingRun& run, PendingFiles& pending, BodyProgress* progress);

private:
    ArchiveReporter& report_;
    BodyReader body_;
};

// The status of a reader's outcome, and of the first failure of a body.
korvo_status statusOf(ArchiveReader::Status status);
korvo_status statusOf(BodyFault fault);

// Opens the archive at `path` as the program opens one: a regular file,
// never waited on. A failure is told to `report` in the program's words
// (KORVO_ERROR_IO).
korvo_status openArchiveFile(const std::string& path, LibraryReporter& report, File& archive);

}  // namespace korvo
