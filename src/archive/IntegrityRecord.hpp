// IntegrityRecord: korvo's own record after the body of every new archive,
// which lets a reader check everything the archive holds and gives back the
// files' modes and times. The identification line announces it with the
// byte '+' between "korvo -" and the level character ("korvo -+4"): a
// reader of the bare format skips the bytes there, and a cut that removes
// the record is then found as damage, never read as an archive without one.
// ('+' reads as "level 4 and more": neither a digit a reader could take for
// the level nor a letter that looks like an option.)
//
// Layout, every number little-endian, starting right after the body's last
// coded byte (at levels 1..9 the flush byte, at level 0 the last raw byte):
//
//   3 bytes   0xFF 0xFF 0xFF   the decoder of levels 1..9 reads exactly these
//                              three bytes past the body, and takes 0xFF at
//                              the end of a file: a reader that ignores the
//                              record decodes every entry as before
//   1 byte    version (1)
//   4 bytes   N, the number of entries
//   N times, in header order:
//     1 byte  flags: 1 permission bits follow, 2 modification time follows,
//             4 the file changed while it was read (its entry holds what was
//             read, then 0xFF); no other bit is set
//     8 bytes hash of the `size` bytes extraction writes for the entry
//     2 bytes permission bits, 0..0777 (flag 1)
//     8 bytes modification time, seconds since the epoch, signed (flag 2)
//     4 bytes its nanoseconds, below 10^9 (flag 2)
//   8 bytes   hash of the header: identification and entry lines, up to and
//             including the 0x1A
//   8 bytes   hash of every archive byte before this field
//   4 bytes   the record's length, from its first 0xFF to its last byte
//
// An entry with mode and time takes 23 bytes; the rest of the record 28.
// The hash is ContentHash (XXH3, 64 bits).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.hpp"
#include "platform/FileMetadata.hpp"

namespace korvo {

class ArchiveReporter;

// The byte of the identification line that announces the record.
inline constexpr char kRecordMarker = '+';

// True when the identification line `line` (its line end removed)
// announces a record.
bool announcesRecord(const std::string& line);

// What the record holds for one entry.
struct EntryCheck {
    std::uint64_t hash = 0;
    FileMetadata metadata;
    bool changed = false;  // the file changed while it was read
    bool operator==(const EntryCheck& other) const;
};

struct IntegrityRecord {
    std::vector<EntryCheck> entries;
    std::uint64_t headerHash = 0;
    std::uint64_t archiveHash = 0;
};

inline constexpr std::size_t kRecordTrailer = 12;  // the archive's hash and the length

// The record's bytes up to the archive's hash (which covers them too).
std::vector<std::uint8_t> encodeRecordStart(const std::vector<EntryCheck>& entries, std::uint64_t headerHash);
// The last bytes: the archive's hash and the length of the whole record.
std::vector<std::uint8_t> encodeRecordEnd(std::uint64_t archiveHash, std::size_t recordStartLength);

// The record in `bytes`, which must be the whole of it and nothing more;
// nothing when they are not a record.
std::optional<IntegrityRecord> parseRecord(const std::vector<std::uint8_t>& bytes);

// The hash of the bytes of `file` in [from, to); nothing when the file ends
// or fails first. The position of `file` is lost.
std::optional<std::uint64_t> hashFileRange(File& file, std::int64_t from, std::int64_t to);

// Appends the record to a new archive whose body ends at the current
// position of `archive` and begins at `bodyStart`; `entries` in header
// order.
void appendRecord(File& archive, std::int64_t bodyStart, const std::vector<EntryCheck>& entries);

// The record of an existing archive whose body begins at the current
// position of `archive` (where it is left), found from the end of the file,
// with its header checked. `start` is where the record begins; `intact`,
// whether the whole archive matches its hash (read once here, before
// anything is decoded: the modes and times of a damaged record are never
// given to a file). A record that is missing, cut, damaged or of another
// count of entries, or a header that does not match it, is reported as
// damage and the run fails.
struct FoundRecord {
    IntegrityRecord record;
    std::int64_t start = 0;
    bool intact = false;
};
FoundRecord readRecord(File& archive, const std::string& archiveName, std::size_t entryCount,
                       ArchiveReporter& report);

// readRecord without a word: None and the record in `found`, Missing when
// the end of the file holds no record (the archive is too short for one,
// its last four bytes give a length it cannot hold, or the bytes there do
// not parse: a cut archive), Mismatch when the record found holds another
// count of entries or another header. `archive` is left where it was.
enum class RecordFault { None, Missing, Mismatch };
RecordFault findRecord(File& archive, std::size_t entryCount, FoundRecord& found);

}  // namespace korvo
