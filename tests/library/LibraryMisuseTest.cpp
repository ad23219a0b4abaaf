// The C interface used wrongly: every call on a handle in every state it can
// be in, sizes no memory can hold, stored names of every byte, special files
// and paths where regular files are expected. Each gives its documented
// status, the handle goes on as documented, and nothing hangs.
#include "korvo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "library/LibraryHandles.hpp"
#include "support/FileContents.hpp"
#include "support/TempDir.hpp"

namespace korvo::testing {
namespace {

namespace fs = std::filesystem;

// An archive of two entries made in memory (level 0, so quickly read).
const std::string& twoEntries() {
    static const std::string archive = archiveOf(0, {{"a.txt", "first entry\n"}, {"b.bin", "\x01\x02\x03"}});
    return archive;
}

// ---- every call in every state

// A writer brought into one of its states in `dir`.
struct WriterState {
    const char* name;
    std::function<void(korvo_writer*, const fs::path& dir)> reach;
    bool adding;    // entries, attributes and dictionaries may still be given
    bool finished;  // finished cleanly: its archive is there
};

const WriterState kWriterStates[] = {
    {"fresh", [](korvo_writer*, const fs::path&) {}, true, false},
    {"after a refused add",
     [](korvo_writer* w, const fs::path& dir) {
         EXPECT_EQ(korvo_writer_add_memory(w, "", "x", 1), KORVO_ERROR_NAME);
         EXPECT_EQ(korvo_writer_add_file(w, (dir / "missing").c_str(), "m"), KORVO_ERROR_IO);
         EXPECT_EQ(korvo_writer_set_attributes(w, 010000, 0, 0), KORVO_ERROR_ARGUMENT);
     },
     true, false},
    {"after an add", [](korvo_writer* w, const fs::path&) { EXPECT_EQ(korvo_writer_add_memory(w, "x", "x", 1), KORVO_OK); },
     true, false},
    {"finished",
     [](korvo_writer* w, const fs::path&) {
         EXPECT_EQ(korvo_writer_add_memory(w, "x", "x", 1), KORVO_OK);
         EXPECT_EQ(korvo_writer_finish(w), KORVO_OK);
     },
     false, true},
    {"after a failed finish",
     [](korvo_writer* w, const fs::path& dir) {
         writeFile(dir / "gone", "soon gone");
         EXPECT_EQ(korvo_writer_add_file(w, (dir / "gone").c_str(), "gone"), KORVO_OK);
         fs::remove(dir / "gone");
         EXPECT_EQ(korvo_writer_finish(w), KORVO_ERROR_IO);
     },
     false, false},
};

TEST(WriterStates, EveryCallGivesItsStatusInEveryState) {
    for (const bool inMemory : {true, false}) {
        for (const WriterState& state : kWriterStates) {
            SCOPED_TRACE(std::string(state.name) + (inMemory ? " in memory" : " at a path"));
            TempDir dir;
            writeFile(dir / "input", "an input");
            korvo_writer* made = nullptr;
            ASSERT_EQ(inMemory ? korvo_writer_open_memory(&made, 0)
                               : korvo_writer_open(&made, (dir / "out.kv").c_str(), 0),
                      KORVO_OK);
            Writer w(made);
            state.reach(w.get(), dir.path());
            const korvo_status adding = state.adding ? KORVO_OK : KORVO_ERROR_ARGUMENT;
            EXPECT_NE(korvo_writer_error(w.get()), nullptr);
            EXPECT_EQ(korvo_writer_set_progress(w.get(), nullptr, nullptr), KORVO_OK);
            EXPECT_EQ(korvo_writer_set_notice(w.get(), nullptr, nullptr), KORVO_OK);
            const void* data = nullptr;
            std::size_t size = 0;
            EXPECT_EQ(korvo_writer_memory(w.get(), &data, &size),
                      inMemory && state.finished ? KORVO_OK : KORVO_ERROR_ARGUMENT);
            EXPECT_EQ(korvo_writer_set_dictionary_directory(w.get(), nullptr), adding);
            EXPECT_EQ(korvo_writer_add_memory(w.get(), "m", "m", 1), adding);
            EXPECT_EQ(korvo_writer_set_attributes(w.get(), 0600, 5, 6), adding);
            EXPECT_EQ(korvo_writer_add_file(w.get(), (dir / "input").c_str(), "f"), adding);
            EXPECT_EQ(korvo_writer_finish(w.get()), adding) << korvo_writer_error(w.get());
            // A second finish is refused whatever came before; the archive
            // is there exactly when a finish succeeded.
            EXPECT_EQ(korvo_writer_finish(w.get()), KORVO_ERROR_ARGUMENT);
            if (!inMemory) {
                EXPECT_EQ(fs::exists(dir / "out.kv"), state.adding || state.finished);
            }
            if (inMemory && state.adding) {
                ASSERT_EQ(korvo_writer_memory(w.get(), &data, &size), KORVO_OK);
                korvo_reader* r = nullptr;
                ASSERT_EQ(korvo_reader_open_memory(&r, data, size), KORVO_OK);
                EXPECT_EQ(korvo_reader_count(r), std::string(state.name) == "after an add" ? 3u : 2u);
                korvo_reader_free(r);
            }
        }
    }
}

// A reader brought into one of its states.
struct ReaderState {
    const char* name;
    std::function<void(korvo_reader*, const fs::path& dir)> reach;
    korvo_status next;     // what next gives then
    korvo_status read;     // what a read gives then
    bool fresh;            // extraction and the dictionary directory are still open
};

const ReaderState kReaderStates[] = {
    {"fresh", [](korvo_reader*, const fs::path&) {}, KORVO_OK, KORVO_ERROR_ARGUMENT, true},
    {"reading", [](korvo_reader* r, const fs::path&) { EXPECT_EQ(korvo_reader_next(r, nullptr, nullptr), KORVO_OK); },
     KORVO_OK, KORVO_OK, false},
    {"ended",
     [](korvo_reader* r, const fs::path&) {
         while (korvo_reader_next(r, nullptr, nullptr) == KORVO_OK) {
         }
     },
     KORVO_END, KORVO_ERROR_ARGUMENT, false},
    {"extracted",
     [](korvo_reader* r, const fs::path& dir) { EXPECT_EQ(korvo_reader_extract_all(r, dir.c_str()), KORVO_OK); },
     KORVO_ERROR_ARGUMENT, KORVO_ERROR_ARGUMENT, false},
    {"after an extraction that could not begin",
     [](korvo_reader* r, const fs::path& dir) {
         EXPECT_EQ(korvo_reader_extract_all(r, (dir / "no such directory").c_str()), KORVO_ERROR_IO);
     },
     KORVO_ERROR_ARGUMENT, KORVO_ERROR_ARGUMENT, false},
};

TEST(ReaderStates, EveryCallGivesItsStatusInEveryState) {
    const std::string& archive = twoEntries();
    for (const ReaderState& state : kReaderStates) {
        SCOPED_TRACE(state.name);
        TempDir dir;
        const Reader r = memoryReader(archive);
        ASSERT_NE(r, nullptr);
        state.reach(r.get(), dir.path());
        // What the header gives holds in every state.
        EXPECT_EQ(korvo_reader_count(r.get()), 2u);
        EXPECT_EQ(korvo_reader_has_hashes(r.get()), 1);
        const char* name = nullptr;
        EXPECT_EQ(korvo_reader_entry(r.get(), 1, &name, nullptr), KORVO_OK);
        EXPECT_STREQ(name, "b.bin");
        korvo_entry_info info{};
        EXPECT_EQ(korvo_reader_entry_info(r.get(), 0, &info), KORVO_OK);
        EXPECT_EQ(korvo_reader_entry(r.get(), 2, &name, nullptr), KORVO_ERROR_ARGUMENT);
        EXPECT_NE(korvo_reader_error(r.get()), nullptr);
        EXPECT_EQ(korvo_reader_set_progress(r.get(), nullptr, nullptr), KORVO_OK);
        EXPECT_EQ(korvo_reader_set_notice(r.get(), nullptr, nullptr), KORVO_OK);
        EXPECT_EQ(korvo_reader_set_dictionary_directory(r.get(), nullptr),
                  state.fresh ? KORVO_OK : KORVO_ERROR_ARGUMENT);
        char buffer[64];
        std::size_t got = 7;
        EXPECT_EQ(korvo_reader_read(r.get(), buffer, sizeof buffer, &got), state.read);
        EXPECT_EQ(korvo_reader_next(r.get(), nullptr, nullptr), state.next);
        EXPECT_EQ(korvo_reader_extract_all(r.get(), dir.path().c_str()),
                  state.fresh ? KORVO_ERROR_ARGUMENT : KORVO_ERROR_ARGUMENT);
    }
}

// ---- sizes no memory holds

TEST(HugeSizes, AreRefusedWithoutTouchingTheBytes) {
    const char byte = 'x';
    const std::size_t sizes[] = {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2 + 1, std::size_t{1} << 40,
                                 static_cast<std::size_t>(INT32_MAX) + 1};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        Writer w = memoryWriter(0);
        EXPECT_EQ(korvo_writer_add_memory(w.get(), "huge", &byte, size), KORVO_ERROR_ARGUMENT);
        EXPECT_STRNE(korvo_writer_error(w.get()), "");
        // The writer goes on without it.
        EXPECT_EQ(korvo_writer_add_memory(w.get(), "small", &byte, 1), KORVO_OK);
        ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK);
    }
    // A memory archive larger than any object can be is refused before any
    // byte is read; its first bytes are an archive's, so a reader that took
    // the size would read far past them.
    const std::string& archive = twoEntries();
    for (const std::size_t size : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2 + 1}) {
        SCOPED_TRACE(size);
        korvo_reader* r = reinterpret_cast<korvo_reader*>(1);
        EXPECT_EQ(korvo_reader_open_memory(&r, archive.data(), size), KORVO_ERROR_ARGUMENT);
        EXPECT_EQ(r, nullptr);
    }
}

// ---- stored names

// Every byte but NUL, inside a name, alone and at its ends: the archive holds
// the name unchanged or the writer refuses it as documented, and what it
// holds reads back and extracts under the same name.
TEST(StoredNames, EveryByteIsHeldAsGivenOrRefused) {
    Writer w = memoryWriter(0);
    std::set<std::string> held;  // each the bytes of its entry too, read during finish
    const std::string refusedBytes("\n\r\x1A", 3);
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool refused = refusedBytes.find(c) != std::string::npos;
        for (const std::string& name : {std::string("in") + c + "side", std::string(1, c) + "start", "end" + std::string(1, c)}) {
            // A leading '/' makes the name absolute, a trailing one names
            // no file.
            const bool slashed = name == "/start" || name == "end/";
            const korvo_status expected = refused || slashed ? KORVO_ERROR_NAME : KORVO_OK;
            const std::string& kept = *held.insert(name).first;
            EXPECT_EQ(korvo_writer_add_memory(w.get(), kept.c_str(), kept.data(), kept.size()), expected)
                << "byte " << b << " in " << name;
            if (expected != KORVO_OK) held.erase(name);
        }
    }
    ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
    const std::string archive = memoryArchive(w.get());
    const Reader r = memoryReader(archive);
    ASSERT_NE(r, nullptr);
    std::set<std::string> read;
    korvo_status status = KORVO_OK;
    for (const NamedBytes& entry : entriesOf(r.get(), 64, status)) {
        EXPECT_EQ(entry.bytes, entry.name);
        read.insert(entry.name);
    }
    EXPECT_EQ(status, KORVO_END);
    EXPECT_EQ(read, held);
    const Reader extracting = memoryReader(archive);
    ASSERT_NE(extracting, nullptr);
    TempDir dir;
    EXPECT_EQ(korvo_reader_extract_all(extracting.get(), dir.path().c_str()), KORVO_OK)
        << korvo_reader_error(extracting.get());
    for (const std::string& name : held) EXPECT_EQ(readFile(dir / name), name);
}

// A name of `length` bytes whose components are short enough to be files.
std::string longName(std::size_t length) {
    std::string name(length, 'n');
    for (std::size_t i = 99; i + 1 < length; i += 100) name[i] = '/';
    return name;
}

// Names that differ only in case are different names; a name that cannot
// name a file (ending in '/' or ".") is refused; a file and a name below it
// cannot both be made, and extraction says which could not be.
TEST(StoredNames, CaseAndTrailingSlashes) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<korvo_status> added;
        korvo_status extracted;  // the first failure of extraction
        std::vector<std::string> files;  // the regular files it makes
    };
    const Case cases[] = {
        {"case", {"Name", "name", "NAME"}, {KORVO_OK, KORVO_OK, KORVO_OK}, KORVO_OK, {"NAME", "Name", "name"}},
        {"the same name twice", {"a/b", "a/b"}, {KORVO_OK, KORVO_ERROR_NAME}, KORVO_OK, {"a/b"}},
        {"one file under other spellings", {"a/b", "a//b", "./a/b", "a/./b"}, {KORVO_OK, KORVO_ERROR_NAME, KORVO_ERROR_NAME, KORVO_ERROR_NAME}, KORVO_OK, {"a/b"}},
        {"a trailing slash", {"dir/", "a/b/", "/"}, {KORVO_ERROR_NAME, KORVO_ERROR_NAME, KORVO_ERROR_NAME}, KORVO_OK, {}},
        {"a dot at the end", {".", "a/."}, {KORVO_ERROR_NAME, KORVO_ERROR_NAME}, KORVO_OK, {}},
        {"a file and a name below it", {"a", "a/b"}, {KORVO_OK, KORVO_OK}, KORVO_ERROR_EXISTS, {"a"}},
        // The entry line "5\t<name>" holds 511 bytes at most.
        {"the longest name", {longName(509), longName(510)}, {KORVO_OK, KORVO_ERROR_NAME}, KORVO_OK, {longName(509)}},
        {"an empty component", {"a//b"}, {KORVO_OK}, KORVO_OK, {"a/b"}},
        {"a dot component", {"./a", "b/./c"}, {KORVO_OK, KORVO_OK}, KORVO_OK, {"a", "b/c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w = memoryWriter(0);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(korvo_writer_add_memory(w.get(), c.names[i].c_str(), "bytes", 5), c.added[i]) << c.names[i];
        ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK);
        const std::string archive = memoryArchive(w.get());
        const Reader r = memoryReader(archive);
        ASSERT_NE(r, nullptr);
        TempDir dir;
        EXPECT_EQ(korvo_reader_extract_all(r.get(), dir.path().c_str()), c.extracted) << korvo_reader_error(r.get());
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir.path()).string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
    }
}

// ---- what is not a regular file

TEST(SpecialFiles, AreRefusedAtOnceAndNeverWaitedOn) {
    TempDir dir;
    writeFile(dir / "file", "a regular file");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "directory");
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_symlink(dir / "directory", dir / "link to a directory");
    fs::create_symlink(dir / "nothing", dir / "dangling");
    const struct {
        fs::path path;
        korvo_status added;
        korvo_status opened;  // as an archive
    } cases[] = {
        {dir / "fifo", KORVO_ERROR_IO, KORVO_ERROR_IO},
        {"/dev/zero", KORVO_ERROR_IO, KORVO_ERROR_IO},
        {"/dev/null", KORVO_ERROR_IO, KORVO_ERROR_IO},
        {dir / "directory", KORVO_ERROR_IO, KORVO_ERROR_IO},
        {dir / "link", KORVO_OK, KORVO_ERROR_NOT_ARCHIVE},
        {dir / "link to a directory", KORVO_ERROR_IO, KORVO_ERROR_IO},
        {dir / "dangling", KORVO_ERROR_IO, KORVO_ERROR_IO},
        {dir / "missing", KORVO_ERROR_IO, KORVO_ERROR_IO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Writer w = memoryWriter(0);
        EXPECT_EQ(korvo_writer_add_file(w.get(), c.path.c_str(), "stored"), c.added) << korvo_writer_error(w.get());
        ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK);
        if (c.added == KORVO_OK) {
            // A link to a file is the file, under the name given.
            const std::string archive = memoryArchive(w.get());
            const Reader r = memoryReader(archive);
            ASSERT_NE(r, nullptr);
            const char* name = nullptr;
            std::int64_t size = 0;
            ASSERT_EQ(korvo_reader_next(r.get(), &name, &size), KORVO_OK);
            EXPECT_STREQ(name, "stored");
            EXPECT_EQ(size, 14);
        }
        korvo_reader* r = reinterpret_cast<korvo_reader*>(1);
        EXPECT_EQ(korvo_reader_open(&r, c.path.c_str()), c.opened) << c.path;
        korvo_reader_free(r);
    }
}

// An archive path where no archive can be: refused at once when something is
// there, else when finish cannot create it, leaving nothing.
TEST(ArchivePaths, WhereNoArchiveCanBeMade) {
    TempDir dir;
    fs::create_directory(dir / "directory");
    writeFile(dir / "file", "x");
    const struct {
        const char* name;
        fs::path path;
        korvo_status opened;
        korvo_status finished;
    } cases[] = {
        {"a directory", dir / "directory", KORVO_ERROR_EXISTS, KORVO_OK},
        {"in a missing directory", dir / "missing" / "a.kv", KORVO_OK, KORVO_ERROR_IO},
        {"below a file", dir / "file" / "a.kv", KORVO_OK, KORVO_ERROR_IO},
        {"with a trailing slash", dir / "new/", KORVO_OK, KORVO_ERROR_IO},
        {"where nothing may be created", "/proc/korvo-archive.kv", KORVO_OK, KORVO_ERROR_IO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        korvo_writer* made = reinterpret_cast<korvo_writer*>(1);
        EXPECT_EQ(korvo_writer_open(&made, c.path.c_str(), 1), c.opened);
        if (c.opened != KORVO_OK) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        Writer w(made);
        ASSERT_EQ(korvo_writer_add_memory(w.get(), "a", "a", 1), KORVO_OK);
        EXPECT_EQ(korvo_writer_finish(w.get()), c.finished);
        EXPECT_STRNE(korvo_writer_error(w.get()), "");
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"directory", "file"}));
}

}  // namespace
}  // namespace korvo::testing
