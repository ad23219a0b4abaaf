// The reader on archives made hostile: every prefix of a small archive, every
// single-byte change of it, headers claiming more than the archive holds.
// Whatever the bytes, every call gives a documented status, nothing crashes
// or hangs, and an archive with a record never passes a change as success.
#include "korvo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/LibraryHandles.hpp"
#include "support/BareArchive.hpp"

namespace korvo::testing {
namespace {

// A small archive made in memory at `level`: a text, some bytes that do not
// compress and an empty entry, with attributes so that the record holds
// them.
std::string smallArchive(int level) {
    const Writer writer = memoryWriter(level);
    korvo_writer* w = writer.get();
    static const std::string text = "the quick brown fox jumps over the lazy dog\nand again, the quick brown fox\n";
    static const std::string noise = noiseBytes(40, 3);
    EXPECT_EQ(korvo_writer_add_memory(w, "notes.txt", text.data(), text.size()), KORVO_OK);
    EXPECT_EQ(korvo_writer_set_attributes(w, 0644, 1600000000, 7), KORVO_OK);
    EXPECT_EQ(korvo_writer_add_memory(w, "noise.bin", noise.data(), noise.size()), KORVO_OK);
    EXPECT_EQ(korvo_writer_add_memory(w, "empty", "", 0), KORVO_OK);
    EXPECT_EQ(korvo_writer_finish(w), KORVO_OK) << korvo_writer_error(w);
    return memoryArchive(w);
}

bool isFailure(korvo_status s) { return s >= KORVO_ERROR_ARGUMENT && s <= KORVO_ERROR_MEMORY; }

// What reading a whole archive gave: the status that ended it (KORVO_END
// when every entry and the body's end checked out) and the entries' bytes.
struct Outcome {
    korvo_status status = KORVO_OK;
    std::vector<std::string> entries;
    bool hashes = false;
};

// Opens `archive` (a copy of its own, so that reading past its end is found
// by the address sanitizer) and reads it to its end, checking on the way what
// every call promises.
Outcome readWhole(const std::string& archive) {
    Outcome out;
    const std::vector<char> copy(archive.begin(), archive.end());
    korvo_reader* r = reinterpret_cast<korvo_reader*>(1);
    out.status = korvo_reader_open_memory(&r, copy.empty() ? nullptr : copy.data(), copy.size());
    if (out.status != KORVO_OK) {
        EXPECT_EQ(r, nullptr);
        EXPECT_TRUE(isFailure(out.status)) << out.status;
        EXPECT_NE(out.status, KORVO_ERROR_ARGUMENT);
        return out;
    }
    out.hashes = korvo_reader_has_hashes(r) == 1;
    for (std::size_t i = 0; i < korvo_reader_count(r); ++i) {
        korvo_entry_info info{};
        EXPECT_EQ(korvo_reader_entry_info(r, i, &info), KORVO_OK);
        EXPECT_NE(info.name, nullptr);
        EXPECT_GE(info.size, 0);
    }
    char buffer[29];
    std::int64_t size = 0;
    while ((out.status = korvo_reader_next(r, nullptr, &size)) == KORVO_OK) {
        std::string bytes;
        std::size_t got = 0;
        while ((out.status = korvo_reader_read(r, buffer, sizeof buffer, &got)) == KORVO_OK && got > 0) {
            EXPECT_LE(got, sizeof buffer);
            bytes.append(buffer, got);
        }
        if (out.status != KORVO_OK) break;
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), size);
        out.entries.push_back(bytes);
    }
    if (out.status != KORVO_END) {
        EXPECT_TRUE(isFailure(out.status)) << out.status;
        EXPECT_NE(out.status, KORVO_ERROR_ARGUMENT);
        EXPECT_STRNE(korvo_reader_error(r), "");
        // A failed reader refuses what follows.
        std::size_t got = 0;
        EXPECT_EQ(korvo_reader_next(r, nullptr, nullptr), KORVO_ERROR_ARGUMENT);
        EXPECT_EQ(korvo_reader_read(r, buffer, sizeof buffer, &got), KORVO_ERROR_ARGUMENT);
    }
    korvo_reader_free(r);
    return out;
}

class HostileArchive : public ::testing::TestWithParam<int> {};

// Every prefix of an archive is an archive cut short: each fails with a
// status that says what is wrong (an empty one is not an archive).
TEST_P(HostileArchive, EveryPrefixFailsWithADocumentedStatus) {
    const std::string whole = smallArchive(GetParam());
    const Outcome full = readWhole(whole);
    ASSERT_EQ(full.status, KORVO_END);
    ASSERT_EQ(full.entries.size(), 3u);
    for (const bool bare : {false, true}) {
        const std::string archive = bare ? bareArchive(whole) : whole;
        for (std::size_t k = 0; k < archive.size(); ++k) {
            const Outcome cut = readWhole(archive.substr(0, k));
            // Without a record, a body cut within the bytes its decoder
            // reads past its end may decode to the end (with other last
            // bytes): nothing can tell. With one, the cut is always found.
            if (cut.status == KORVO_END) {
                EXPECT_TRUE(bare) << "prefix " << k << " read whole";
                continue;
            }
            EXPECT_TRUE(cut.status == KORVO_ERROR_NOT_ARCHIVE || cut.status == KORVO_ERROR_TRUNCATED ||
                        cut.status == KORVO_ERROR_DAMAGED)
                << "prefix " << k << " of " << archive.size() << (bare ? " (bare)" : "") << ": " << cut.status;
        }
    }
}

// A change of any single byte of an archive with a record is found, when it
// is opened or by the end of the body; without the record a change may pass,
// but every call still gives a documented status.
TEST_P(HostileArchive, EveryChangedByteIsFoundUnderARecord) {
    const std::string whole = smallArchive(GetParam());
    for (const bool bare : {false, true}) {
        const std::string archive = bare ? bareArchive(whole) : whole;
        for (std::size_t at = 0; at < archive.size(); ++at) {
            for (const unsigned char mask : {0x01, 0x80}) {
                std::string changed = archive;
                changed[at] = static_cast<char>(changed[at] ^ mask);
                const Outcome out = readWhole(changed);
                if (!bare) {
                    EXPECT_NE(out.status, KORVO_END) << "byte " << at << " ^ " << int(mask) << " passed";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HostileArchive, ::testing::Values(0, 1));

// Entry lines that claim far more than the archive holds: the reader fails
// where the body runs out (or at once), never reading past the archive or
// allocating for the claim.
TEST(HostileArchiveSizes, ClaimsBeyondTheArchiveAreTruncationOrDamage) {
    struct Case {
        const char* name;
        std::string lines;  // the entry lines, each "size\tname\r\n"
    };
    const Case cases[] = {
        {"one entry of 2 GB", "2147483647\ta\r\n"},
        {"two entries near 2 GB in sum", "2000000000\ta\r\n147483647\tb\r\n"},
        {"sizes over 2 GB in sum", "2147483647\ta\r\n2147483647\tb\r\n"},
        {"a size past 64 bits", "99999999999999999999999\ta\r\n"},
        {"a negative size", "-5\ta\r\n"},
        {"many empty entries", [] {
             std::string many;
             for (int i = 0; i < 20000; ++i) many += "0\te" + std::to_string(i) + "\r\n";
             return many;
         }()},
    };
    for (const int level : {0, 1}) {
        for (const Case& c : cases) {
            const std::string archive = std::string("korvo -") + char('0' + level) + "\r\n" + c.lines + "\x1A" + "body";
            const Outcome out = readWhole(archive);
            EXPECT_TRUE(out.status == KORVO_ERROR_TRUNCATED || out.status == KORVO_ERROR_DAMAGED)
                << c.name << " at level " << level << ": " << out.status;
        }
    }
}

}  // namespace
}  // namespace korvo::testing
