// The callbacks of a handle as a caller relies on them, and handles used at
// once from several threads. Progress never goes back, never passes its
// total and ends at it; a notice is always a text; a callback may call the
// library's own functions of texts; eight handles in eight threads give the
// bytes each gives alone.
#include "korvo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedText.hpp"
#include "MadeUpInputs.hpp"
#include "library/LibraryHandles.hpp"
#include "support/FileContents.hpp"
#include "support/TempDir.hpp"

namespace korvo::testing {
namespace {

namespace fs = std::filesystem;

// What a handle's callbacks were told.
struct Told {
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::vector<std::string> notices;
    bool nullNotice = false;
    bool textsWorked = true;

    static void onProgress(void* context, int64_t done, int64_t total) {
        auto* told = static_cast<Told*>(context);
        told->progress.emplace_back(done, total);
        told->checkTexts();
    }
    static void onNotice(void* context, const char* text) {
        auto* told = static_cast<Told*>(context);
        if (!text) told->nullNotice = true;
        else told->notices.emplace_back(text);
        told->checkTexts();
    }
    // The library's texts, asked for from within a callback.
    void checkTexts() {
        const char* version = korvo_version_string();
        const char* status = korvo_status_string(KORVO_ERROR_DAMAGED);
        const char* outside = korvo_status_string(static_cast<korvo_status>(1000));
        if (!version || std::strncmp(version, "korvo ", 6) != 0 || !status || !*status || !outside) textsWorked = false;
    }

    // Progress never goes back, keeps its total, never passes it, and its
    // last report is the total.
    void expectProgressToTheEnd(const char* what) const {
        SCOPED_TRACE(what);
        ASSERT_FALSE(progress.empty());
        const std::int64_t total = progress.front().second;
        EXPECT_GT(total, 0);
        std::int64_t last = -1;
        for (const auto& [done, all] : progress) {
            EXPECT_EQ(all, total);
            EXPECT_GE(done, last);
            EXPECT_LE(done, total);
            EXPECT_GE(done, 0);
            last = done;
        }
        EXPECT_EQ(progress.back().first, total);
    }
};

struct Inputs {
    std::string text = wrappedProse();
    std::string program = madeUpExecutable(30000);
    std::string noise = noiseBytes(20000, 11);
};

const Inputs& inputs() {
    static const Inputs made;
    return made;
}

// The archive a memory writer makes of the inputs at `level`, its callbacks
// telling `told` (when not null).
std::string mixedArchive(int level, Told* told) {
    korvo_writer* w = nullptr;
    EXPECT_EQ(korvo_writer_open_memory(&w, level), KORVO_OK);
    if (told) {
        korvo_writer_set_progress(w, Told::onProgress, told);
        korvo_writer_set_notice(w, Told::onNotice, told);
    }
    const Inputs& in = inputs();
    EXPECT_EQ(korvo_writer_add_memory(w, "notes.txt", in.text.data(), in.text.size()), KORVO_OK);
    EXPECT_EQ(korvo_writer_add_memory(w, "tool.exe", in.program.data(), in.program.size()), KORVO_OK);
    EXPECT_EQ(korvo_writer_add_memory(w, "noise.bin", in.noise.data(), in.noise.size()), KORVO_OK);
    EXPECT_EQ(korvo_writer_finish(w), KORVO_OK) << korvo_writer_error(w);
    const void* data = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(korvo_writer_memory(w, &data, &size), KORVO_OK);
    std::string archive(static_cast<const char*>(data), size);
    korvo_writer_free(w);
    return archive;
}

// Every entry's bytes, one after another, read in pieces of `piece`.
std::string mixedContents(const std::string& archive, std::size_t piece, Told* told) {
    korvo_reader* r = nullptr;
    EXPECT_EQ(korvo_reader_open_memory(&r, archive.data(), archive.size()), KORVO_OK);
    if (!r) return {};
    if (told) {
        korvo_reader_set_progress(r, Told::onProgress, told);
        korvo_reader_set_notice(r, Told::onNotice, told);
    }
    std::string all;
    std::vector<char> buffer(piece);
    std::size_t got = 0;
    korvo_status status;
    while ((status = korvo_reader_next(r, nullptr, nullptr)) == KORVO_OK)
        while (korvo_reader_read(r, buffer.data(), piece, &got) == KORVO_OK && got > 0) all.append(buffer.data(), got);
    EXPECT_EQ(status, KORVO_END) << korvo_reader_error(r);
    korvo_reader_free(r);
    return all;
}

TEST(LibraryCallbacks, ProgressRunsToItsTotalForWritersAndReaders) {
    for (const int level : {0, 1}) {
        SCOPED_TRACE(level);
        Told writing, reading, extracting;
        const std::string archive = mixedArchive(level, &writing);
        writing.expectProgressToTheEnd("writer");
        mixedContents(archive, 1000, &reading);
        reading.expectProgressToTheEnd("reader");
        korvo_reader* r = nullptr;
        ASSERT_EQ(korvo_reader_open_memory(&r, archive.data(), archive.size()), KORVO_OK);
        korvo_reader_set_progress(r, Told::onProgress, &extracting);
        TempDir dir;
        EXPECT_EQ(korvo_reader_extract_all(r, dir.path().c_str()), KORVO_OK) << korvo_reader_error(r);
        korvo_reader_free(r);
        extracting.expectProgressToTheEnd("extraction");
        for (const Told* told : {&writing, &reading, &extracting}) {
            EXPECT_TRUE(told->textsWorked);
            EXPECT_FALSE(told->nullNotice);
        }
    }
}

// Notices of every kind a caller can bring about: each is a text, neither
// empty nor ending in a line feed, and the texts of the library work inside
// the callback.
TEST(LibraryCallbacks, NoticesAreTextsAndCallbacksMayAskForTexts) {
    TempDir dir;
    writeFile(dir / "input", "an input\n");
    Told told;
    korvo_writer* w = nullptr;
    ASSERT_EQ(korvo_writer_open_memory(&w, 0), KORVO_OK);
    korvo_writer_set_notice(w, Told::onNotice, &told);
    // Names shortened, an input refused for its name and as missing.
    EXPECT_EQ(korvo_writer_add_file(w, (dir / "input").c_str(), nullptr), KORVO_OK);
    EXPECT_EQ(korvo_writer_add_memory(w, "a\nb", "x", 1), KORVO_ERROR_NAME);
    EXPECT_EQ(korvo_writer_add_file(w, (dir / "missing").c_str(), "m"), KORVO_ERROR_IO);
    EXPECT_EQ(korvo_writer_finish(w), KORVO_OK);
    korvo_writer_free(w);
    // An archive without hashes, and one whose entry is damaged.
    const std::string archive = mixedArchive(0, nullptr);
    const std::string bare = "korvo -0\r\n3\tabc\r\n\x1A" "abc";
    std::string damaged = archive;  // a byte of its body changed
    damaged[damaged.find("\x1A") + 3000] ^= 1;
    for (const std::string* bytes : {&bare, static_cast<const std::string*>(&damaged)}) {
        korvo_reader* r = nullptr;
        ASSERT_EQ(korvo_reader_open_memory(&r, bytes->data(), bytes->size()), KORVO_OK);
        korvo_reader_set_notice(r, Told::onNotice, &told);
        char buffer[4096];
        std::size_t got = 0;
        while (korvo_reader_next(r, nullptr, nullptr) == KORVO_OK)
            while (korvo_reader_read(r, buffer, sizeof buffer, &got) == KORVO_OK && got > 0) {
            }
        korvo_reader_free(r);
    }
    EXPECT_FALSE(told.nullNotice);
    EXPECT_TRUE(told.textsWorked);
    EXPECT_GE(told.notices.size(), 5u);
    for (const std::string& notice : told.notices) {
        EXPECT_FALSE(notice.empty());
        EXPECT_NE(notice.back(), '\n') << notice;
    }
}

// A callback that calls its own handle back, to add, finish, read or move
// on, is refused: the call under way goes on as if it had not been made.
TEST(LibraryCallbacks, CallsBackIntoTheirOwnHandleAreRefused) {
    struct Inside {
        korvo_writer* w = nullptr;
        korvo_reader* r = nullptr;
        std::vector<korvo_status> statuses;
        static void writer(void* context, int64_t, int64_t) {
            auto* in = static_cast<Inside*>(context);
            in->statuses.push_back(korvo_writer_add_memory(in->w, "late", "late", 4));
            in->statuses.push_back(korvo_writer_add_file(in->w, "/no/such/file", "file"));
            in->statuses.push_back(korvo_writer_set_attributes(in->w, 0600, 1, 1));
            in->statuses.push_back(korvo_writer_set_dictionary_directory(in->w, nullptr));
            in->statuses.push_back(korvo_writer_finish(in->w));
            in->statuses.push_back(korvo_writer_set_progress(in->w, nullptr, nullptr));
            in->statuses.push_back(korvo_writer_set_notice(in->w, nullptr, nullptr));
        }
        static void reader(void* context, int64_t, int64_t) {
            auto* in = static_cast<Inside*>(context);
            char buffer[10];
            std::size_t got = 0;
            in->statuses.push_back(korvo_reader_read(in->r, buffer, sizeof buffer, &got));
            in->statuses.push_back(korvo_reader_next(in->r, nullptr, nullptr));
            in->statuses.push_back(korvo_reader_extract_all(in->r, "/nonexistent"));
            in->statuses.push_back(korvo_reader_set_dictionary_directory(in->r, nullptr));
            in->statuses.push_back(korvo_reader_set_progress(in->r, nullptr, nullptr));
        }
    };
    const std::string alone = mixedArchive(1, nullptr);
    Inside writing;
    Writer w = memoryWriter(1);
    writing.w = w.get();
    korvo_writer_set_progress(w.get(), Inside::writer, &writing);
    const Inputs& in = inputs();
    ASSERT_EQ(korvo_writer_add_memory(w.get(), "notes.txt", in.text.data(), in.text.size()), KORVO_OK);
    ASSERT_EQ(korvo_writer_add_memory(w.get(), "tool.exe", in.program.data(), in.program.size()), KORVO_OK);
    ASSERT_EQ(korvo_writer_add_memory(w.get(), "noise.bin", in.noise.data(), in.noise.size()), KORVO_OK);
    ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
    EXPECT_EQ(memoryArchive(w.get()), alone);
    EXPECT_STREQ(korvo_writer_error(w.get()), "");
    ASSERT_FALSE(writing.statuses.empty());
    for (const korvo_status status : writing.statuses) EXPECT_EQ(status, KORVO_ERROR_ARGUMENT);

    Inside reading;
    const Reader r = memoryReader(alone);
    reading.r = r.get();
    korvo_reader_set_progress(r.get(), Inside::reader, &reading);
    korvo_status status = KORVO_OK;
    std::string all;
    for (const NamedBytes& entry : entriesOf(r.get(), 1000, status)) all += entry.bytes;
    EXPECT_EQ(status, KORVO_END) << korvo_reader_error(r.get());
    EXPECT_STREQ(korvo_reader_error(r.get()), "");
    EXPECT_EQ(all, mixedContents(alone, 1000, nullptr));
    ASSERT_FALSE(reading.statuses.empty());
    for (const korvo_status inner : reading.statuses) EXPECT_EQ(inner, KORVO_ERROR_ARGUMENT);
}

// Four writers and four readers at once, each with its own handle and its
// own inputs, give what each gives alone.
TEST(LibraryThreads, FourWritersAndFourReadersAtOnceGiveWhatEachGivesAlone) {
    const int levels[] = {0, 1, 2, 1};
    std::vector<std::string> archivesAlone, contentsAlone;
    for (const int level : levels) archivesAlone.push_back(mixedArchive(level, nullptr));
    for (const std::string& archive : archivesAlone) contentsAlone.push_back(mixedContents(archive, 777, nullptr));
    std::vector<std::string> archives(4), contents(4);
    std::vector<Told> told(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] { archives[i] = mixedArchive(levels[i], &told[i]); });
        threads.emplace_back([&, i] { contents[i] = mixedContents(archivesAlone[i], 500 + 100 * i, &told[4 + i]); });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(archives[i], archivesAlone[i]) << "writer " << i;
        EXPECT_EQ(contents[i], contentsAlone[i]) << "reader " << i;
    }
    const Inputs& in = inputs();
    EXPECT_EQ(contentsAlone[0].size(), in.text.size() + in.program.size() + in.noise.size());
}

}  // namespace
}  // namespace korvo::testing
