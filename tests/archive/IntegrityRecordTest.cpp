/*
 * Checks the binary record that keeps a hash, an optional mode, an optional time and a changed
 * mark for each entry, along with a header hash and an archive hash. Records are encoded in two
 * pieces, joined, and parsed back for comparison. One valid record is then damaged in a different
 * way per case, and the parser must refuse each result. A last test covers the identification line
 * that tells a reader whether a record is to be expected.
 */
#include "archive/IntegrityRecord.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace korvo {
namespace {

// The end is encoded from the size of the start, so that size must be taken before the two are
// joined.
std::vector<std::uint8_t> recordOf(const std::vector<EntryCheck>& entries, std::uint64_t headerHash,
                                   std::uint64_t archiveHash) {
    std::vector<std::uint8_t> bytes = encodeRecordStart(entries, headerHash);
    const std::vector<std::uint8_t> end = encodeRecordEnd(archiveHash, bytes.size());
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

// Covers the four combinations of mode and time being present or absent, which decide an entry's
// length: 23, 9, 11 and 21 bytes here. The nanoseconds of the first are the largest valid value.
const std::vector<EntryCheck> kEntries = {
    {0x0123456789ABCDEFull, {0755u, FileTime{1234567890, 999999999}}, false},
    {0xFEDCBA9876543210ull, {std::nullopt, std::nullopt}, true},  // made from memory, changed
    {42, {0640u, std::nullopt}, false},
    {7, {std::nullopt, FileTime{-86400, 0}}, false},  // before the epoch
};

TEST(IntegrityRecord, RoundTripsEveryKindOfEntry) {
    const std::vector<std::uint8_t> bytes = recordOf(kEntries, 0x1111, 0x2222);
    // Fixed part 28 bytes; 9 per entry, 2 for the mode, 12 for the time.
    EXPECT_EQ(bytes.size(), 28u + (9 + 2 + 12) + 9 + (9 + 2) + (9 + 12));
    // Three 0xFF bytes and the version come first; the entry count follows them.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 1}));
    const std::optional<IntegrityRecord> parsed = parseRecord(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->entries, kEntries);
    EXPECT_EQ(parsed->headerHash, 0x1111u);
    EXPECT_EQ(parsed->archiveHash, 0x2222u);
    EXPECT_TRUE(parseRecord(recordOf({}, 1, 2))) << "an archive of no entries";
}

// Anything but a whole, well-formed record is refused: a reader must never
// take damaged bytes for modes, times or hashes.
TEST(IntegrityRecord, RefusesWhatIsNotAWholeRecord) {
    const std::vector<std::uint8_t> good = recordOf(kEntries, 3, 4);
    // Four leading bytes and a four-byte count precede the entries. Within the first entry the
    // flags are at 0, the hash at 1, the mode at 9, the seconds at 11 and the nanoseconds at 19.
    const std::size_t firstEntry = 8;
    // Offsets follow the entry lengths: 23 + 9 + 11 skips three entries to the flags of the
    // fourth, which has no mode. Setting 0x02 in the mode's high byte turns 0755 into 01755. The
    // byte removed or inserted at 20 lies inside the first entry, so the record's end stays intact
    // and only the lengths disagree.
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
        {"no leading 0xFF", [](std::vector<std::uint8_t>& b) { b[1] = 0xFE; }},
        {"another version", [](std::vector<std::uint8_t>& b) { b[3] = 2; }},
        {"one byte short", [](std::vector<std::uint8_t>& b) { b.erase(b.begin() + 20); }},
        {"one byte more", [](std::vector<std::uint8_t>& b) { b.insert(b.begin() + 20, 0); }},
        {"length off by one", [](std::vector<std::uint8_t>& b) { ++b[b.size() - 4]; }},
        {"count one more", [](std::vector<std::uint8_t>& b) { ++b[4]; }},
        {"count one less", [](std::vector<std::uint8_t>& b) { --b[4]; }},
        {"count beyond the record", [](std::vector<std::uint8_t>& b) { b[7] = 0x7F; }},
        {"unknown flag", [&](std::vector<std::uint8_t>& b) { b[firstEntry] |= 8; }},
        {"flag without its field", [&](std::vector<std::uint8_t>& b) { b[firstEntry + 23 + 9 + 11] |= 1; }},
        {"mode beyond 0777", [&](std::vector<std::uint8_t>& b) { b[firstEntry + 10] |= 0x02; }},
        {"nanoseconds of a whole second",
         [&](std::vector<std::uint8_t>& b) {
             // One more than the largest valid value, written low byte first as 00 CA 9A 3B.
             const std::uint32_t n = 1000000000u;
             for (int i = 0; i < 4; ++i) b[firstEntry + 19 + i] = static_cast<std::uint8_t>(n >> (8 * i));
         }},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy, so a refusal comes from that one change.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(parseRecord(bytes)) << c.what;
    }
}

// The '+' counts only directly after the '-' and with a level character behind it; the program
// name must match too.
TEST(IntegrityRecord, IdentificationLineAnnouncesIt) {
    const struct {
        const char* line;
        bool announces;
    } cases[] = {
        {"korvo -+4", true}, {"korvo -+0", true}, {"korvo -4", false},
        {"korvo -+", false},  // the '+' is the level character there
        {"korvo -12", false}, {"korvo - +4", false}, {"korva -+4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(announcesRecord(c.line), c.announces) << c.line;
}

}  // namespace
}  // namespace korvo
