/*
 * Writes the integrity record at the end of a new archive and finds and checks it in an existing
 * one. appendRecord works in two steps, because the archive's hash covers the first part of the
 * record: that part is written, everything so far is read back and hashed, and the hash and length
 * follow. findRecord goes the other way, from the length in the last four bytes to the record's
 * start, then through parseRecord to the comparison of entry count and hashes. readRecord turns a
 * fault found there into a failed run.
 */
#include "archive/IntegrityRecord.hpp"

#include "archive/ArchiveReporter.hpp"
#include "platform/ByteOrder.hpp"
#include "platform/ContentHash.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kHasPermissions = 1;
constexpr std::uint8_t kHasTime = 2;
constexpr std::uint8_t kChanged = 4;
constexpr std::size_t kRecordHead = 8;  // the three 0xFF, the version, the count
constexpr std::uint32_t kNanosecondsPerSecond = 1000000000u;
constexpr char kIdentificationStart[] = "korvo -";

// Writes the low byte first: 300 in 2 bytes gives 0x2C 0x01. Higher bytes that do not fit in
// `bytes` are dropped.
void append(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

[[noreturn]] void damaged(const std::string& archiveName, ArchiveReporter& report) {
    report.archiveFailsCheck(archiveName);
    throw RunFailed{};
}

}  // namespace

// The sizeof counts the closing null, so `at` is 7, the index of the marker. The line needs at
// least 9 bytes, so that a level character follows the marker: "korvo -+4" passes, "korvo -4" and
// "korvo -+" do not.
bool announcesRecord(const std::string& line) {
    const std::size_t at = sizeof kIdentificationStart - 1;
    return line.size() > at + 1 && line.compare(0, at, kIdentificationStart) == 0 && line[at] == kRecordMarker;
}

// Permissions and time are optional: two absent values are equal, an absent and a present one are
// not.
bool EntryCheck::operator==(const EntryCheck& other) const {
    return hash == other.hash && metadata.permissions == other.metadata.permissions &&
           metadata.modified == other.metadata.modified && changed == other.changed;
}

// The fields present must match the flags, as parseRecord finds its way by them alone. One entry
// with mode and time has flags 3 and takes 1 + 8 + 2 + 8 + 4 = 23 bytes, so this part is 8 + 23 +
// 8 = 39 bytes long.
std::vector<std::uint8_t> encodeRecordStart(const std::vector<EntryCheck>& entries, std::uint64_t headerHash) {
    std::vector<std::uint8_t> out = {0xFF, 0xFF, 0xFF, kVersion};
    append(out, entries.size(), 4);
    for (const EntryCheck& entry : entries) {
        const FileMetadata& m = entry.metadata;
        out.push_back(static_cast<std::uint8_t>((m.permissions ? kHasPermissions : 0) | (m.modified ? kHasTime : 0) |
                                                (entry.changed ? kChanged : 0)));
        append(out, entry.hash, 8);
        // The mask matters to the reader too: parseRecord refuses a record with mode bits outside
        // 0777.
        if (m.permissions) append(out, *m.permissions & 0777, 2);
        if (m.modified) {
            // A time before the epoch is negative; it passes through the unsigned type and
            // parseRecord casts it back.
            append(out, static_cast<std::uint64_t>(m.modified->seconds), 8);
            append(out, m.modified->nanoseconds, 4);
        }
    }
    append(out, headerHash, 8);
    return out;
}

// The length counts this trailer as well: a first part of 39 bytes gives 39 + 12 = 51.
std::vector<std::uint8_t> encodeRecordEnd(std::uint64_t archiveHash, std::size_t recordStartLength) {
    std::vector<std::uint8_t> out;
    append(out, archiveHash, 8);
    append(out, recordStartLength + kRecordTrailer, 4);
    return out;
}

std::optional<IntegrityRecord> parseRecord(const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* p = bytes.data();
    const std::size_t size = bytes.size();
    // The smallest record, with no entries, has 8 + 8 + 12 = 28 bytes. This test keeps the fixed
    // reads below within the buffer and the subtraction for `end` from wrapping.
    if (size < kRecordHead + 8 + kRecordTrailer) return std::nullopt;
    if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF || p[3] != kVersion) return std::nullopt;
    if (readLittleEndian32(p + size - 4) != size) return std::nullopt;
    const std::uint32_t count = readLittleEndian32(p + 4);
    const std::size_t end = size - kRecordTrailer - 8;  // where the header's hash begins
    // Every entry takes at least 9 bytes: a count the record cannot hold is
    // refused before anything is reserved for it.
    if (count > (end - kRecordHead) / 9) return std::nullopt;
    IntegrityRecord record;
    record.entries.reserve(count);
    std::size_t at = kRecordHead;
    // `at` never passes `end`, since each field is measured before it is read, so `end - at`
    // cannot wrap. In a record of 51 bytes with one full entry, `end` is 31 and `at` goes 8, 17,
    // 19, 31.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (end - at < 9) return std::nullopt;
        const std::uint8_t flags = p[at];
        // An unknown flag could stand for a field of unknown length, after which the following
        // entries could not be located.
        if (flags & ~(kHasPermissions | kHasTime | kChanged)) return std::nullopt;
        EntryCheck entry;
        entry.hash = readLittleEndian64(p + at + 1);
        entry.changed = (flags & kChanged) != 0;
        at += 9;
        if (flags & kHasPermissions) {
            if (end - at < 2) return std::nullopt;
            const std::uint16_t mode = readLittleEndian16(p + at);
            if (mode & ~0777u) return std::nullopt;
            entry.metadata.permissions = mode;
            at += 2;
        }
        if (flags & kHasTime) {
            if (end - at < 12) return std::nullopt;
            FileTime time;
            time.seconds = static_cast<std::int64_t>(readLittleEndian64(p + at));
            time.nanoseconds = readLittleEndian32(p + at + 8);
            if (time.nanoseconds >= kNanosecondsPerSecond) return std::nullopt;
            entry.metadata.modified = time;
            at += 12;
        }
        record.entries.push_back(entry);
    }
    // Bytes left over mean that the count and the entries disagree.
    if (at != end) return std::nullopt;
    record.headerHash = readLittleEndian64(p + end);
    record.archiveHash = readLittleEndian64(p + end + 8);
    return record;
}

// Reads in pieces of up to 65536 bytes: a range of 100000 takes 65536, then 34464. An empty range
// gives the hash of no bytes, not nothing.
std::optional<std::uint64_t> hashFileRange(File& file, std::int64_t from, std::int64_t to) {
    if (from > to) return std::nullopt;
    file.seek(from);
    ContentHash hash;
    std::uint8_t buffer[1 << 16];
    for (std::int64_t left = to - from; left > 0;) {
        const std::size_t want = left < static_cast<std::int64_t>(sizeof buffer) ? static_cast<std::size_t>(left)
                                                                                 : sizeof buffer;
        const std::size_t got = file.read(buffer, want);
        if (got != want) return std::nullopt;
        hash.update(buffer, got);
        left -= static_cast<std::int64_t>(got);
    }
    return hash.digest();
}

// `archive` must be readable as well as writable, because both hashes are taken from the bytes
// read back.
void appendRecord(File& archive, std::int64_t bodyStart, const std::vector<EntryCheck>& entries) {
    const std::int64_t bodyEnd = archive.tell();
    // A hash that cannot be read back leaves a record that fails its check;
    // the failed read is the archive's write error, reported when it closes.
    const std::uint64_t headerHash = hashFileRange(archive, 0, bodyStart).value_or(0);
    const std::vector<std::uint8_t> start = encodeRecordStart(entries, headerHash);
    // Hashing the header moved the position, so it is set back to the end of the body.
    archive.seek(bodyEnd);
    archive.write(start.data(), start.size());
    const std::int64_t hashed = bodyEnd + static_cast<std::int64_t>(start.size());
    // This must come after the write above: the range includes the first part of the record.
    const std::uint64_t archiveHash = hashFileRange(archive, 0, hashed).value_or(0);
    const std::vector<std::uint8_t> end = encodeRecordEnd(archiveHash, start.size());
    archive.seek(hashed);
    archive.write(end.data(), end.size());
}

// `found` is complete only when None is returned; `start` may already be set when a fault is found
// later.
RecordFault findRecord(File& archive, std::size_t entryCount, FoundRecord& found) {
    const std::int64_t bodyStart = archive.tell();
    // The checks sit in a lambda so that each early return still passes through the seek that
    // restores the position.
    const RecordFault fault = [&] {
        const std::int64_t fileSize = archive.size();
        if (fileSize - bodyStart < static_cast<std::int64_t>(kRecordHead + 8 + kRecordTrailer))
            return RecordFault::Missing;
        std::uint8_t tail[4];
        archive.seek(fileSize - 4);
        if (archive.read(tail, 4) != 4) return RecordFault::Missing;
        const std::uint32_t length = readLittleEndian32(tail);
        // Bounds the buffer allocated below and keeps the record from starting before the body. A
        // length that is too small is refused by parseRecord.
        if (length > fileSize - bodyStart) return RecordFault::Missing;
        found.start = fileSize - length;
        std::vector<std::uint8_t> bytes(length);
        archive.seek(found.start);
        if (archive.read(bytes.data(), length) != length) return RecordFault::Missing;
        std::optional<IntegrityRecord> record = parseRecord(bytes);
        if (!record) return RecordFault::Missing;
        if (record->entries.size() != entryCount) return RecordFault::Mismatch;
        // A failed read gives no hash, which differs from any value, so it counts as a mismatch
        // here and as not intact below.
        if (hashFileRange(archive, 0, bodyStart) != record->headerHash) return RecordFault::Mismatch;
        found.record = std::move(*record);
        found.intact = hashFileRange(archive, 0, fileSize - static_cast<std::int64_t>(kRecordTrailer)) ==
                       found.record.archiveHash;
        return RecordFault::None;
    }();
    archive.seek(bodyStart);
    return fault;
}

// A wrong archive hash alone does not fail the run here: the record is returned with `intact`
// false, for the caller to act on.
FoundRecord readRecord(File& archive, const std::string& archiveName, std::size_t entryCount,
                       ArchiveReporter& report) {
    FoundRecord found;
    if (findRecord(archive, entryCount, found) != RecordFault::None) damaged(archiveName, report);
    return found;
}

}  // namespace korvo
