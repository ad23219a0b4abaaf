// The body of an existing archive, decoded entry by entry in header order
// with one coder: every entry is told to the reporter as it begins and ends,
// and the entry is extracted into a new file, compared with the file at its name, or
// skipped; a tested body (BodyMode::Test) is only decoded. An extracted
// file takes its name only when its entry decoded completely and cleanly;
// every entry that ends neither extracted nor identical (or, tested, does
// not decode cleanly) is reported as failed and fails the run.
#pragma once

#include <string>
#include <vector>

#include "archive/BodySummary.hpp"
#include "archive/EntryLine.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class BodyProgress;
class PendingFiles;
class MemberSelection;
struct CodingRun;
struct FoundRecord;

// `entries` are the archive's entry lines; the body, coded at `level`,
// begins at the current position of `archive`. Stored names resolve below
// `directory`. A body that ends before its last entry does is reported as
// truncated; one that goes on after it (bytes the decoder left unread, or
// read where an intact body ends) as trailing data, and at levels 1..9 its
// last entry is then not extracted: its last bytes may have been decoded
// from those bytes. The temporary file of each extracted entry is registered
// in `pending`. `progress` may be null. Only the entries `selection`
// selects are worked on and printed; the others before the last selected
// one are decoded without a word, and decoding ends after that one (nothing
// after it is decoded, trailing data included).
//
// With the archive's integrity `record` (its header already checked), every
// entry's bytes are checked against their hash before the file takes its
// name (or a comparison is told), an entry that changed while it was
// archived is refused, a committed file takes its stored mode and time
// (when the archive matches its hash), and at the end the body must end
// where the record begins and the archive match its hash. Without one, the
// reporter is told once that damage cannot be found in the archive.
BodySummary extractBody(File& archive, const std::string& archiveName, const std::vector<EntryLine>& entries,
                        BodyMode mode, const MemberSelection& selection, const DirectoryHandle& directory,
                        int level, const CodingRun& run, ArchiveReporter& report, PendingFiles& pending,
                        BodyProgress* progress, const FoundRecord* record = nullptr);

}  // namespace korvo
