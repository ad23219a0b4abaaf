// What handles hold of the process: descriptors, files and memory. A handle
// that is freed, in whatever state, gives back every descriptor it opened and
// leaves no file but a finished archive or an extracted entry; a loop of
// writers and readers does not grow the process.
#include "korvo.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GeneratedText.hpp"
#include "library/LibraryHandles.hpp"
#include "support/BareArchive.hpp"
#include "support/FileContents.hpp"
#include "support/TempDir.hpp"

namespace korvo::testing {
namespace {

namespace fs = std::filesystem;

#ifdef KORVO_SANITIZED
constexpr int kCycles = 20;
#else
constexpr int kCycles = 200;
#endif

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

std::vector<std::string> everythingBelow(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes of no kind for most uses, and a text for the transform, which codes
// through temporary files of its own (and takes longer).
const std::string& bytes() {
    static const std::string some(3000, 'b');
    return some;
}
const std::string& text() {
    static const std::string prose = wrappedProse().substr(0, 4000);
    return prose;
}

// One use of the library, in `dir` (which holds "input", a file, and
// "archive.kv", an archive of it) leaving there only what it names.
struct Use {
    const char* name;
    std::function<void(const fs::path& dir)> run;
    int cycles = kCycles;
};

korvo_writer* pathWriter(const fs::path& dir, int level = 0) {
    korvo_writer* w = nullptr;
    EXPECT_EQ(korvo_writer_open(&w, (dir / "new.kv").c_str(), level), KORVO_OK);
    return w;
}

const Use kUses[] = {
    {"a writer finished at a path",
     [](const fs::path& dir) {
         korvo_writer* w = pathWriter(dir);
         EXPECT_EQ(korvo_writer_add_file(w, (dir / "input").c_str(), "input"), KORVO_OK);
         EXPECT_EQ(korvo_writer_add_memory(w, "text.txt", bytes().data(), bytes().size()), KORVO_OK);
         EXPECT_EQ(korvo_writer_finish(w), KORVO_OK) << korvo_writer_error(w);
         korvo_writer_free(w);
         fs::remove(dir / "new.kv");
     }},
    {"a writer freed after some adds",
     [](const fs::path& dir) {
         korvo_writer* w = pathWriter(dir);
         EXPECT_EQ(korvo_writer_add_file(w, (dir / "input").c_str(), "input"), KORVO_OK);
         EXPECT_EQ(korvo_writer_add_memory(w, "text.txt", bytes().data(), bytes().size()), KORVO_OK);
         korvo_writer_free(w);
     }},
    {"a writer freed after a failed finish",
     [](const fs::path& dir) {
         korvo_writer* w = pathWriter(dir);
         writeFile(dir / "gone", "soon gone");
         EXPECT_EQ(korvo_writer_add_memory(w, "text.txt", bytes().data(), bytes().size()), KORVO_OK);
         EXPECT_EQ(korvo_writer_add_file(w, (dir / "gone").c_str(), "gone"), KORVO_OK);
         fs::remove(dir / "gone");
         EXPECT_EQ(korvo_writer_finish(w), KORVO_ERROR_IO);
         korvo_writer_free(w);
     }},
    {"a writer whose archive's name was taken",
     [](const fs::path& dir) {
         korvo_writer* w = pathWriter(dir);
         EXPECT_EQ(korvo_writer_add_memory(w, "text.txt", bytes().data(), bytes().size()), KORVO_OK);
         writeFile(dir / "new.kv", "taken");
         EXPECT_EQ(korvo_writer_finish(w), KORVO_ERROR_EXISTS);
         korvo_writer_free(w);
         fs::remove(dir / "new.kv");
     }},
    {"a memory writer finished and freed",
     [](const fs::path&) {
         korvo_writer* w = nullptr;
         EXPECT_EQ(korvo_writer_open_memory(&w, 0), KORVO_OK);
         EXPECT_EQ(korvo_writer_add_memory(w, "text.txt", bytes().data(), bytes().size()), KORVO_OK);
         EXPECT_EQ(korvo_writer_finish(w), KORVO_OK);
         korvo_writer_free(w);
     }},
    {"a reader read to its end and one freed in an entry",
     [](const fs::path& dir) {
         for (const bool whole : {true, false}) {
             korvo_reader* r = nullptr;
             ASSERT_EQ(korvo_reader_open(&r, (dir / "archive.kv").c_str()), KORVO_OK);
             char buffer[100];
             std::size_t got = 0;
             korvo_status status;
             while ((status = korvo_reader_next(r, nullptr, nullptr)) == KORVO_OK)
                 if (!whole) break;
             EXPECT_EQ(status, whole ? KORVO_END : KORVO_OK);
             if (!whole) {
                 EXPECT_EQ(korvo_reader_read(r, buffer, sizeof buffer, &got), KORVO_OK);
             }
             korvo_reader_free(r);
         }
     }},
    {"a writer and a reader of text",
     [](const fs::path&) {
         const std::string archive = archiveOf(0, {{"text.txt", text()}});
         const Reader r = memoryReader(archive);
         korvo_status status = KORVO_OK;
         EXPECT_EQ(entriesOf(r.get(), 100, status).size(), 1u);
         EXPECT_EQ(status, KORVO_END);
     },
     kCycles / 10},
    {"readers that failed to open",
     [](const fs::path& dir) {
         korvo_reader* r = nullptr;
         EXPECT_EQ(korvo_reader_open(&r, (dir / "input").c_str()), KORVO_ERROR_NOT_ARCHIVE);
         EXPECT_EQ(korvo_reader_open(&r, (dir / "missing").c_str()), KORVO_ERROR_IO);
         EXPECT_EQ(korvo_reader_open(&r, dir.c_str()), KORVO_ERROR_IO);
         EXPECT_EQ(korvo_reader_open_memory(&r, "korvo", 5), KORVO_ERROR_NOT_ARCHIVE);
     }},
    {"a reader that extracted",
     [](const fs::path& dir) {
         korvo_reader* r = nullptr;
         ASSERT_EQ(korvo_reader_open(&r, (dir / "archive.kv").c_str()), KORVO_OK);
         fs::create_directory(dir / "out");
         EXPECT_EQ(korvo_reader_extract_all(r, (dir / "out").c_str()), KORVO_OK) << korvo_reader_error(r);
         korvo_reader_free(r);
         fs::remove_all(dir / "out");
     }},
    {"a reader whose extraction met other files and was cut short",
     [](const fs::path& dir) {
         fs::create_directory(dir / "out");
         writeFile(dir / "out" / "input", "other bytes");
         const std::string archive = readFile(dir / "archive.kv");
         const std::string bare = bareArchive(archive);
         for (const std::string& bytes : {archive, bare.substr(0, bare.size() - 40)}) {
             korvo_reader* r = nullptr;
             ASSERT_EQ(korvo_reader_open_memory(&r, bytes.data(), bytes.size()), KORVO_OK);
             EXPECT_NE(korvo_reader_extract_all(r, (dir / "out").c_str()), KORVO_OK);
             korvo_reader_free(r);
         }
         fs::remove_all(dir / "out");
     }},
};

TEST(LibraryResources, NoDescriptorOrFileOutlivesItsHandle) {
    TempDir dir;
    writeFile(dir / "input", "an input of a few bytes\n");
    {
        korvo_writer* w = pathWriter(dir.path());
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(korvo_writer_add_memory(w, "text.txt", bytes().data(), bytes().size()), KORVO_OK);
        ASSERT_EQ(korvo_writer_add_file(w, (dir / "input").c_str(), "input"), KORVO_OK);
        ASSERT_EQ(korvo_writer_finish(w), KORVO_OK);
        korvo_writer_free(w);
        fs::rename(dir / "new.kv", dir / "archive.kv");
    }
    const std::vector<std::string> before = everythingBelow(dir.path());
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.name);
        use.run(dir.path());  // the first use may open what the library keeps for good
        const std::size_t descriptors = openDescriptors();
        for (int i = 0; i < use.cycles; ++i) use.run(dir.path());
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(everythingBelow(dir.path()), before);
    }
}

// The temporary files of an extraction that did not finish are gone once the
// reader is: here a progress callback ends the call by throwing while an
// entry is written under its temporary name.
TEST(LibraryResources, ReaderFreedInTheMiddleOfAnExtractionLeavesNothing) {
    TempDir dir;
    const std::string big = wrappedProse();
    const std::string archive = archiveOf(1, {{"first.txt", big}, {"second.bin", big}});
    korvo_reader* r = nullptr;
    ASSERT_EQ(korvo_reader_open_memory(&r, archive.data(), archive.size()), KORVO_OK);
    struct Midway {
        fs::path dir;
        std::vector<std::string> seen;
    } midway{dir.path(), {}};
    korvo_reader_set_progress(
        r,
        [](void* context, int64_t done, int64_t total) {
            auto* m = static_cast<Midway*>(context);
            if (done * 2 < total || !m->seen.empty()) return;
            m->seen = everythingBelow(m->dir);
            throw std::runtime_error("stopped midway");
        },
        &midway);
    EXPECT_EQ(korvo_reader_extract_all(r, dir.path().c_str()), KORVO_ERROR_IO);
    const auto final = [](const std::string& name) { return name == "first.txt" || name == "second.bin"; };
    // Midway, an entry was being written under a temporary name.
    ASSERT_FALSE(std::all_of(midway.seen.begin(), midway.seen.end(), final)) << "no temporary seen midway";
    korvo_reader_free(r);
    const std::vector<std::string> left = everythingBelow(dir.path());
    // Only entries that were complete are there, under their names.
    for (const std::string& name : left) EXPECT_TRUE(final(name)) << name;
}

// The process's resident size, in KiB (0 when it cannot be read).
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Writers and readers at level 1, whose model tables take some 27 MiB a
// handle: after the first cycles, 50 more grow the resident size by less
// than one handle's tables, so that no cycle keeps its tables or a copy of
// its archive. (The sanitizers keep freed memory for a while on purpose.)
TEST(LibraryResources, CyclesOfWritersAndReadersDoNotGrowTheProcess) {
#ifdef KORVO_SANITIZED
    GTEST_SKIP() << "the sanitizers hold freed memory back";
#endif
    const std::string input = text();
    const auto cycle = [&] {
        const std::string archive = archiveOf(1, {{"text.txt", input}});
        const Reader r = memoryReader(archive);
        korvo_status status = KORVO_OK;
        const std::vector<NamedBytes> back = entriesOf(r.get(), 4096, status);
        EXPECT_EQ(status, KORVO_END);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].bytes, input);
    };
    for (int i = 0; i < 3; ++i) cycle();
    const long before = residentKiB();
    if (before == 0) GTEST_SKIP() << "no resident size to read";
    for (int i = 0; i < 50; ++i) cycle();
    const long grown = residentKiB() - before;
    EXPECT_LT(grown, 16 * 1024) << "KiB grown over 50 cycles";
}

}  // namespace
}  // namespace korvo::testing
