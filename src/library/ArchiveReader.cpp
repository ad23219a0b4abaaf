/*
 * Joins the archive layer's body reader to the library's C interface. Entries are presented as
 * korvo_entry_info, and reader states and body faults are reduced to korvo_status values. Reading
 * on demand and extractAll() share the one body_, along with its entries and record.
 */
#include "library/ArchiveReader.hpp"

#include <cerrno>
#include <utility>

#include "archive/ExistingArchiveBody.hpp"
#include "library/LibraryReporter.hpp"
#include "library/MessageText.hpp"
#include "platform/InputFile.hpp"

namespace korvo {

// The reporter is kept by reference and must outlive the reader, while the file and its name are
// moved into body_.
ArchiveReader::ArchiveReader(File archive, std::string archiveName, ArchiveReporter& report)
    : report_(report), body_(std::move(archive), std::move(archiveName), report) {}

korvo_entry_info ArchiveReader::entryInfo(std::size_t index) const {
    const EntryLine& line = entries()[index];
    korvo_entry_info info{};
    info.name = line.name.c_str();
    info.size = line.size;
    // Without a record only name and size are set, and checked stays 0. Record entries are looked
    // up by the same index as the header's entries.
    const FoundRecord* found = record();
    if (!found) return info;
    const EntryCheck& check = found->record.entries[index];
    info.checked = 1;
    // Either attribute is enough to set this to 1, so mode or the time may still be zero because
    // the record lacks it.
    info.has_attributes = check.metadata.permissions || check.metadata.modified ? 1 : 0;
    if (check.metadata.permissions) info.mode = *check.metadata.permissions;
    if (check.metadata.modified) {
        info.mtime_sec = check.metadata.modified->seconds;
        info.mtime_nsec = static_cast<long>(check.metadata.modified->nanoseconds);
    }
    return info;
}

BodySummary ArchiveReader::extractAll(BodyMode mode, const MemberSelection& selection,
                                      const DirectoryHandle& directory, const CodingRun& run, PendingFiles& pending,
                                      BodyProgress* progress) {
    return extractBody(body_.bodyAtStart(), archiveName(), entries(), mode, selection, directory, level(), run,
                       report_, pending, progress, record());
}

korvo_status statusOf(ArchiveReader::Status status) {
    switch (status) {
    case BodyReader::Status::Ok:
        return KORVO_OK;
    case BodyReader::Status::End:
        return KORVO_END;
    case BodyReader::Status::NotArchive:
        return KORVO_ERROR_NOT_ARCHIVE;
    case BodyReader::Status::Damaged:
        return KORVO_ERROR_DAMAGED;
    case BodyReader::Status::Truncated:
        return KORVO_ERROR_TRUNCATED;
    // Leaves the switch for the general KORVO_ERROR_IO. With no default label, a compiler can warn
    // when a new status is not handled.
    case BodyReader::Status::DictionaryMissing:
        break;
    }
    return KORVO_ERROR_IO;
}

korvo_status statusOf(BodyFault fault) {
    switch (fault) {
    case BodyFault::None:
        return KORVO_OK;
    case BodyFault::Exists:
        return KORVO_ERROR_EXISTS;
    case BodyFault::Name:
        return KORVO_ERROR_NAME;
    case BodyFault::Damaged:
        return KORVO_ERROR_DAMAGED;
    case BodyFault::Truncated:
        return KORVO_ERROR_TRUNCATED;
    case BodyFault::System:
    case BodyFault::Dictionary:
        break;
    }
    return KORVO_ERROR_IO;
}

korvo_status openArchiveFile(const std::string& path, LibraryReporter& report, File& archive) {
    std::int64_t size = 0;
    const InputStatus opened = openInputFile(path, archive, size);
    if (opened == InputStatus::Ok) return KORVO_OK;
    // This case is told in words. Other failures are described by errno, so no call that may
    // change it can come between the open and that report.
    if (opened == InputStatus::NotRegular)
        return report.failWithNotice(KORVO_ERROR_IO, message::refused(path, "not a regular file"));
    report.systemError(path, errno);
    return KORVO_ERROR_IO;
}

}  // namespace korvo
