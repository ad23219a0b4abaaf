// Helpers of the reader's tests: archives made by the built korvo program
// from inputs with fixed modes and times, and the entries of an archive read
// back through korvo.h in pieces of a chosen size.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "GeneratedText.hpp"
#include "MadeUpInputs.hpp"
#include "cli/CliHelper.hpp"
#include "korvo.h"

namespace korvo::reader_test {

namespace fs = std::filesystem;
using cli::runKorvo;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct Input {
    std::string name;
    std::string bytes;
    mode_t mode;
    struct timespec time;
};

// What a reader has to decode: text for the text transform, code for the x86
// transform, noise, an empty file and a name below directories.
inline std::vector<Input> mixedInputs() {
    std::string noise;
    cli::TestRandom random(99);
    for (int i = 0; i < 3000; ++i) noise.push_back(static_cast<char>(random.byte()));
    return {
        {"prose.txt", testing::wrappedProse(), 0644, {1234567890, 123456789}},
        {"tool.exe", madeUpExecutable(9000), 0755, {987654321, 5}},
        {"noise.bin", noise, 0600, {4102444800, 999999999}},
        {"empty", "", 0640, {1, 0}},
        {"sub/dir/notes.txt", madeUpText(2500), 0664, {1600000000, 42}},
    };
}

// Writes `inputs` below `dir`/in with their modes and times and has the
// program store them in `dir`/a.kv at `level` ("-0", "-1", ...); the
// archive's path.
inline fs::path programArchive(const TempDir& dir, const std::string& level, const std::vector<Input>& inputs) {
    std::vector<std::string> args{level, "../a.kv"};
    for (const Input& input : inputs) {
        const fs::path path = dir / "in" / input.name;
        writeFile(path, input.bytes);
        EXPECT_EQ(::chmod(path.c_str(), input.mode), 0);
        const struct timespec times[2] = {{0, UTIME_NOW}, input.time};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        args.push_back(input.name);
    }
    const testing::RunResult made = runKorvo(dir / "in", args);
    EXPECT_EQ(made.code, 0) << made.err;
    return dir / "a.kv";
}

// One entry as a reader gave it.
struct ReadEntry {
    std::string name;
    std::string bytes;
};

// Every entry of `r`, in order, read in pieces of `piece` bytes; `status` is
// what ended the loop (KORVO_END after the last entry).
inline std::vector<ReadEntry> readAll(korvo_reader* r, std::size_t piece, korvo_status& status) {
    std::vector<ReadEntry> entries;
    std::vector<char> buffer(piece);
    const char* name = nullptr;
    std::int64_t size = -1;
    while ((status = korvo_reader_next(r, &name, &size)) == KORVO_OK) {
        ReadEntry entry{name, {}};
        std::size_t got = 0;
        while ((status = korvo_reader_read(r, buffer.data(), piece, &got)) == KORVO_OK && got > 0)
            entry.bytes.append(buffer.data(), got);
        if (status != KORVO_OK) return entries;
        EXPECT_EQ(static_cast<std::int64_t>(entry.bytes.size()), size) << entry.name;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The reader of the archive at `path`, failing the test when it does not open.
struct OpenReader {
    korvo_reader* r = nullptr;
    explicit OpenReader(const fs::path& path) { EXPECT_EQ(korvo_reader_open(&r, path.c_str()), KORVO_OK); }
    OpenReader(const void* data, std::size_t size) { EXPECT_EQ(korvo_reader_open_memory(&r, data, size), KORVO_OK); }
    ~OpenReader() { korvo_reader_free(r); }
    OpenReader(const OpenReader&) = delete;
    OpenReader& operator=(const OpenReader&) = delete;
};

}  // namespace korvo::reader_test
