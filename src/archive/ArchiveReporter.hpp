// ArchiveReporter: every event of the archive layer, told to whoever runs it
// (the command line prints it). The layer itself never prints: a new archive's
// inputs, the entries of a body as each one begins and ends, and what is wrong
// with an archive or an input all come here, one call per event.
//
// An entry's line is begun by entryBegun and ended by exactly one of the
// calls marked "ends the line" (a comparison may first report its
// difference, which ends the line, and then learn the archive is truncated).
#pragma once

#include <cstdint>
#include <string>

namespace korvo {

// Where a compared entry first differs from the file on disk.
struct EntryDifference {
    std::int64_t position;
    int fileByte;     // -1: the file ended there
    int archiveByte;  // -1: the entry's stream ended there
};

// "differ at <position>: file=<byte> archive=<byte>", the words of a
// difference wherever it is told.
std::string differenceText(const EntryDifference& difference);

class ArchiveReporter {
public:
    // ---- the inputs of a new archive
    // A given input (or one below a directory) is not archived: `why` says
    // what it is ("not a regular file", "name already stored", ...).
    virtual void inputLeftOut(const std::string& path, const std::string& why) = 0;
    // A directory walk left out a special file (a device, socket or pipe),
    // as it does by design: a notice, not an input lost.
    virtual void specialFileLeftOut(const std::string& path) = 0;
    // Once per run: a stored name lost its leading '/' or its ".." parts.
    virtual void storedNamesShortened() = 0;
    // Once per walk of the given directories: what it left out by design.
    virtual void walkLeftOut(int symbolicLinks, int emptyDirectories) = 0;
    // The sizes of the inputs reach 2 GB in sum: the header ends there.
    virtual void sizesTooLarge() = 0;
    // An input changed between the header and its turn in the body (`how`:
    // "file changed size while being read", "no longer a regular file").
    virtual void inputChanged(const std::string& path, const std::string& how) = 0;
    // The input coded when the run failed (its cause has been reported).
    virtual void inputNotArchived(const std::string& path) = 0;

    // ---- one entry of a body
    // The entry of `size` bytes stored under `name` begins.
    virtual void entryBegun(std::int64_t size, const std::string& name) = 0;
    // Its file is stored transformed: `length` bytes of segment type `type`.
    virtual void transformAccepted(std::int64_t length, int type) = 0;
    // Ends the line: the entry took `growth` bytes of the body.
    virtual void entryCompressed(std::int64_t growth) = 0;
    // Ends the line: extracted to its stored name.
    virtual void entryExtracted() = 0;
    // Ends the line: the file on disk holds the entry's bytes.
    virtual void entryIdentical() = 0;
    // Ends the line: the file on disk differs (told when found; decoding
    // goes on to the end of the entry).
    virtual void entryDiffers(const EntryDifference& difference) = 0;
    // Ends the line: the file on disk holds the entry's bytes and more.
    virtual void entryFileLonger() = 0;
    // Ends the line: decoded and discarded.
    virtual void entrySkipped() = 0;
    // Ends the line: not compared, `why`.
    virtual void entryNotCompared(const std::string& why) = 0;
    // Ends the line: not extracted, `why` (empty when the run failed and its
    // cause has been told).
    virtual void entryNotExtracted(const std::string& why) = 0;
    // Ends the line: the archive ended inside the entry.
    virtual void entryTruncated() = 0;
    // After its line: the entry of `archive` stored under `name` ended
    // neither extracted nor identical, `outcome` saying how.
    virtual void entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) = 0;

    // ---- the archive
    // The file is no archive of this program.
    virtual void notAnArchive(const std::string& archive) = 0;
    // The header has no end.
    virtual void archiveIncomplete(const std::string& archive) = 0;
    // Entry line `line` (counted from 1) of the header is damaged.
    virtual void archiveDamaged(const std::string& archive, std::size_t line) = 0;
    // The body ends inside the entry stored under `name`.
    virtual void archiveTruncated(const std::string& archive, const std::string& name) = 0;
    // `bytes` bytes follow the end of the body.
    virtual void trailingData(const std::string& archive, std::int64_t bytes) = 0;
    // The archive does not match its integrity record (or the record is
    // missing or cut): a changed, cut or lengthened archive.
    virtual void archiveFailsCheck(const std::string& archive) = 0;
    // Once per run: the archive has no integrity record, so damage cannot be
    // found in it (a notice).
    virtual void archiveUnchecked(const std::string& archive) = 0;

    // A system call on `name` failed with the errno value `error`.
    virtual void systemError(const std::string& name, int error) = 0;

protected:
    ~ArchiveReporter() = default;
};

}  // namespace korvo
