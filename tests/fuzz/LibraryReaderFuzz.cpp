// Fuzz target: the library's reader. The input is an archive in memory read
// through korvo.h alone: opened, every entry's info asked for, and its
// entries read in pieces whose size the input's last byte chooses, every
// third one passed over with next (or after a few bytes), to the end or the
// first failure. The level and the sizes an archive may declare are bounded
// as for the archive reader's target.
//
// Whatever the input: every status is one of the enumeration; a failure
// leaves a message and a reader that refuses further reads and nexts with
// KORVO_ERROR_ARGUMENT; a read never gives more than asked, and an entry
// that ends cleanly gave exactly its size; an archive with a record that
// reads to KORVO_END gave, for every entry read whole, the bytes its record
// holds the hash of; and an archive read to its end a second time, in other
// pieces, gives the same bytes and the same ending.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.hpp"
#include "korvo.h"

namespace {

int maxLevel = 2;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool known(korvo_status status) { return status >= KORVO_OK && status <= KORVO_ERROR_MEMORY; }

// What one pass over an archive gave.
struct Pass {
    korvo_status ended = KORVO_OK;         // the status that ended it
    std::vector<std::string> entries;      // the bytes of each entry read whole, in order ("" when passed over)
    std::vector<bool> whole;               // whether that entry was read whole
};

// Reads the archive in `piece`-byte pieces, checking what holds of every
// call; `hashes` tells whether the reader checks its entries.
Pass readThrough(korvo_reader* r, std::size_t piece, bool& hashes) {
    Pass pass;
    hashes = korvo_reader_has_hashes(r) == 1;
    const std::size_t count = korvo_reader_count(r);
    for (std::size_t i = 0; i < count; ++i) {
        korvo_entry_info info{};
        if (korvo_reader_entry_info(r, i, &info) != KORVO_OK || !info.name || info.size < 0) finding("entry info");
        if (info.checked != (hashes ? 1 : 0)) finding("an entry checked without hashes, or not with them");
    }
    std::vector<char> buffer(piece);
    std::int64_t size = 0;
    korvo_status status;
    std::size_t index = 0;
    while ((status = korvo_reader_next(r, nullptr, &size)) == KORVO_OK) {
        if (index >= count) finding("more entries than the header holds");
        const bool skipped = index % 3 == 2;
        std::string bytes;
        std::size_t got = 0;
        while ((status = korvo_reader_read(r, buffer.data(), piece, &got)) == KORVO_OK && got > 0) {
            if (got > piece) finding("a read gave more than asked for");
            bytes.append(buffer.data(), got);
            if (skipped) break;
        }
        if (status != KORVO_OK) break;
        const bool whole = got == 0;
        if (whole && static_cast<std::int64_t>(bytes.size()) != size) finding("an entry of another size");
        pass.entries.push_back(whole ? bytes : std::string());
        pass.whole.push_back(whole);
        ++index;
    }
    pass.ended = status;
    if (!known(status)) finding("a status outside the enumeration");
    if (status == KORVO_END && index != count) finding("the end before the last entry");
    if (status != KORVO_END) {
        if (korvo_reader_error(r)[0] == '\0') finding("a failure without a message");
        char byte;
        std::size_t got = 0;
        if (korvo_reader_next(r, nullptr, nullptr) != KORVO_ERROR_ARGUMENT ||
            korvo_reader_read(r, &byte, 1, &got) != KORVO_ERROR_ARGUMENT)
            finding("a failed reader went on");
    }
    return pass;
}

// For an archive with a record that read to its end: the entries read whole
// hold the bytes their hashes are of.
void checkAgainstRecord(const std::vector<std::uint8_t>& archive, const Pass& pass) {
    const std::string bytes(archive.begin(), archive.end());
    const std::size_t length = korvo::testing::recordLength(bytes);
    if (length > bytes.size()) finding("a record longer than the archive accepted");
    const std::optional<korvo::IntegrityRecord> record =
        korvo::parseRecord(std::vector<std::uint8_t>(archive.end() - static_cast<std::ptrdiff_t>(length), archive.end()));
    if (!record || record->entries.size() != pass.entries.size()) finding("a record that does not parse accepted");
    for (std::size_t i = 0; i < pass.entries.size(); ++i) {
        if (!pass.whole[i]) continue;
        if (korvo::contentHash(pass.entries[i].data(), pass.entries[i].size()) != record->entries[i].hash)
            finding("an entry that does not match its hash accepted");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvo::fuzz::quietProcess();
    maxLevel = korvo::fuzz::highestLevel(maxLevel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> archive(data, data + size);
    korvo::fuzz::ArchiveInput input;
    if (!korvo::fuzz::boundArchive(archive, maxLevel, input)) return -1;  // not added to the corpus
    const std::size_t piece = size == 0 ? 1 : 1 + data[size - 1] % 200;

    korvo_reader* r = nullptr;
    const korvo_status opened = korvo_reader_open_memory(&r, archive.data(), archive.size());
    if (!known(opened)) finding("a status outside the enumeration");
    if ((opened == KORVO_OK) != (r != nullptr)) finding("a reader given on failure, or none on success");
    if (!r) return 0;
    bool hashes = false;
    const Pass first = readThrough(r, piece, hashes);
    korvo_reader_free(r);
    if (first.ended == KORVO_END && hashes) checkAgainstRecord(archive, first);

    // The same archive again, in other pieces: the same bytes, the same end.
    if (korvo_reader_open_memory(&r, archive.data(), archive.size()) != KORVO_OK) finding("opened once only");
    const Pass second = readThrough(r, piece == 1 ? 4096 : 1, hashes);
    korvo_reader_free(r);
    if (second.ended != first.ended || second.entries != first.entries) finding("a second reading differs");
    return 0;
}
