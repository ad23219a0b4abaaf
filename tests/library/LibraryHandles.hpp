// Helpers of the library's tests that work through korvo.h alone: handles
// freed by their owners, archives made in memory, every entry read back, and
// bytes that do not compress.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvo.h"

namespace korvo::testing {

struct WriterFree {
    void operator()(korvo_writer* w) const { korvo_writer_free(w); }
};
using Writer = std::unique_ptr<korvo_writer, WriterFree>;

struct ReaderFree {
    void operator()(korvo_reader* r) const { korvo_reader_free(r); }
};
using Reader = std::unique_ptr<korvo_reader, ReaderFree>;

inline Writer memoryWriter(int level = 1) {
    korvo_writer* w = nullptr;
    EXPECT_EQ(korvo_writer_open_memory(&w, level), KORVO_OK);
    return Writer(w);
}

// The bytes of a finished memory writer.
inline std::string memoryArchive(const korvo_writer* w) {
    const void* data = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(korvo_writer_memory(w, &data, &size), KORVO_OK);
    return std::string(static_cast<const char*>(data), size);
}

// A reader of `archive` (which outlives it), failing the test when it does
// not open.
inline Reader memoryReader(const std::string& archive) {
    korvo_reader* r = nullptr;
    EXPECT_EQ(korvo_reader_open_memory(&r, archive.data(), archive.size()), KORVO_OK);
    return Reader(r);
}

struct NamedBytes {
    std::string name;
    std::string bytes;
};

// The archive a memory writer makes at `level` of `entries`, in that order.
inline std::string archiveOf(int level, const std::vector<NamedBytes>& entries) {
    Writer w = memoryWriter(level);
    for (const NamedBytes& entry : entries)
        EXPECT_EQ(korvo_writer_add_memory(w.get(), entry.name.c_str(), entry.bytes.data(), entry.bytes.size()),
                  KORVO_OK);
    EXPECT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
    return memoryArchive(w.get());
}

// Every entry of `r` from where it stands, read in pieces of `piece` bytes;
// `status` is what ended the loop (KORVO_END after the last entry).
inline std::vector<NamedBytes> entriesOf(korvo_reader* r, std::size_t piece, korvo_status& status) {
    std::vector<NamedBytes> entries;
    std::vector<char> buffer(piece);
    const char* name = nullptr;
    std::size_t got = 0;
    while ((status = korvo_reader_next(r, &name, nullptr)) == KORVO_OK) {
        NamedBytes entry{name, {}};
        while ((status = korvo_reader_read(r, buffer.data(), piece, &got)) == KORVO_OK && got > 0)
            entry.bytes.append(buffer.data(), got);
        if (status != KORVO_OK) break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// `count` bytes that do not compress, the same for the same `seed`.
inline std::string noiseBytes(std::size_t count, std::uint32_t seed) {
    std::string bytes;
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

}  // namespace korvo::testing
