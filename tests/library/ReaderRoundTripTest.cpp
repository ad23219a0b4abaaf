// The reader gives back, byte for byte, what the program stored: at levels
// 0, 1 and 4, from a path and from memory, in pieces of any size, with
// entries skipped or read in part, and from an archive without a record.
#include <algorithm>
#include <map>
#include <thread>

#include "library/ReaderFixture.hpp"

namespace korvo::reader_test {
namespace {

std::map<std::string, std::string> byName(const std::vector<Input>& inputs) {
    std::map<std::string, std::string> found;
    for (const Input& input : inputs) found[input.name] = input.bytes;
    return found;
}

std::map<std::string, std::string> byName(const std::vector<ReadEntry>& entries) {
    std::map<std::string, std::string> found;
    for (const ReadEntry& entry : entries) found[entry.name] = entry.bytes;
    return found;
}

class ReaderRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(ReaderRoundTrip, GivesBackEveryEntryInAnyPieces) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    const fs::path path = programArchive(dir, GetParam(), inputs);
    const std::string archive = readFile(path);
    // One byte at a time, an odd size, more than any entry; from the file
    // and from memory.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{777}, std::size_t{1} << 20}) {
        for (const bool memory : {false, true}) {
            SCOPED_TRACE(std::to_string(piece) + (memory ? " from memory" : " from the file"));
            OpenReader open = memory ? OpenReader(archive.data(), archive.size()) : OpenReader(path);
            ASSERT_NE(open.r, nullptr);
            EXPECT_EQ(korvo_reader_has_hashes(open.r), 1);
            ASSERT_EQ(korvo_reader_count(open.r), inputs.size());
            korvo_status status = KORVO_OK;
            const std::vector<ReadEntry> entries = readAll(open.r, piece, status);
            EXPECT_EQ(status, KORVO_END) << korvo_reader_error(open.r);
            EXPECT_EQ(byName(entries), byName(inputs));
            // The header's order is the order they come in.
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const char* name = nullptr;
                std::int64_t size = -1;
                ASSERT_EQ(korvo_reader_entry(open.r, i, &name, &size), KORVO_OK);
                EXPECT_EQ(name, entries[i].name);
                EXPECT_EQ(size, static_cast<std::int64_t>(entries[i].bytes.size()));
            }
            EXPECT_EQ(korvo_reader_next(open.r, nullptr, nullptr), KORVO_END);
            EXPECT_STREQ(korvo_reader_error(open.r), "");
        }
    }
}

TEST_P(ReaderRoundTrip, EntryInfoHoldsTheRecordedModesAndTimes) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    OpenReader open(programArchive(dir, GetParam(), inputs));
    ASSERT_NE(open.r, nullptr);
    std::map<std::string, const Input*> input;
    for (const Input& i : inputs) input[i.name] = &i;
    for (std::size_t i = 0; i < korvo_reader_count(open.r); ++i) {
        korvo_entry_info info{};
        ASSERT_EQ(korvo_reader_entry_info(open.r, i, &info), KORVO_OK);
        ASSERT_EQ(input.count(info.name), 1u) << info.name;
        const Input& made = *input[info.name];
        EXPECT_EQ(info.size, static_cast<std::int64_t>(made.bytes.size()));
        EXPECT_EQ(info.has_attributes, 1);
        EXPECT_EQ(info.mode, made.mode);
        EXPECT_EQ(info.mtime_sec, made.time.tv_sec);
        EXPECT_EQ(info.mtime_nsec, made.time.tv_nsec);
        EXPECT_EQ(info.checked, 1);
    }
    korvo_entry_info past{};
    EXPECT_EQ(korvo_reader_entry_info(open.r, inputs.size(), &past), KORVO_ERROR_ARGUMENT);
}

// Entries passed over with next, or left after a few bytes, are decoded to
// their end and checked: the ones read after them still come out right.
TEST_P(ReaderRoundTrip, EntriesSkippedOrReadInPartLeaveTheOthersRight) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    const std::map<std::string, std::string> expected = byName(inputs);
    const fs::path path = programArchive(dir, GetParam(), inputs);
    for (const int kept : {0, 1}) {
        SCOPED_TRACE(kept == 0 ? "even entries read" : "odd entries read");
        OpenReader open(path);
        ASSERT_NE(open.r, nullptr);
        const char* name = nullptr;
        int index = 0;
        korvo_status status;
        while ((status = korvo_reader_next(open.r, &name, nullptr)) == KORVO_OK) {
            char buffer[4096];
            std::size_t got = 0;
            if (index++ % 2 != kept) {
                // A few bytes of the others, or none.
                if (index % 3 == 0) {
                    ASSERT_EQ(korvo_reader_read(open.r, buffer, 5, &got), KORVO_OK);
                }
                continue;
            }
            std::string bytes;
            while (korvo_reader_read(open.r, buffer, sizeof buffer, &got) == KORVO_OK && got > 0)
                bytes.append(buffer, got);
            EXPECT_EQ(bytes, expected.at(name)) << name;
        }
        EXPECT_EQ(status, KORVO_END) << korvo_reader_error(open.r);
        EXPECT_EQ(index, static_cast<int>(inputs.size()));
    }
}

// An archive of a writer without the record: nothing is checked, nothing
// recorded, and the entries read back all the same.
TEST_P(ReaderRoundTrip, ArchiveWithoutARecordReadsUnchecked) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    const fs::path path = programArchive(dir, GetParam(), inputs);
    testing::makeBare(path);
    OpenReader open(path);
    ASSERT_NE(open.r, nullptr);
    EXPECT_EQ(korvo_reader_has_hashes(open.r), 0);
    for (std::size_t i = 0; i < korvo_reader_count(open.r); ++i) {
        korvo_entry_info info{};
        ASSERT_EQ(korvo_reader_entry_info(open.r, i, &info), KORVO_OK);
        EXPECT_EQ(info.checked, 0);
        EXPECT_EQ(info.has_attributes, 0);
        EXPECT_EQ(info.mode, 0u);
        EXPECT_EQ(info.mtime_sec, 0);
    }
    std::vector<std::string> notices;
    korvo_reader_set_notice(
        open.r, [](void* context, const char* text) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
        &notices);
    korvo_status status = KORVO_OK;
    EXPECT_EQ(byName(readAll(open.r, 4096, status)), byName(inputs));
    EXPECT_EQ(status, KORVO_END) << korvo_reader_error(open.r);
    EXPECT_EQ(notices, std::vector<std::string>{path.string() + ": holds no hashes, so damage cannot be detected in it"});
}

// Progress is the decoder's place in the body: told while the entries are
// read, never going back, never past the whole.
TEST_P(ReaderRoundTrip, ProgressFollowsTheDecoderThroughTheBody) {
    TempDir dir;
    std::vector<Input> inputs = mixedInputs();
    inputs.push_back({"long.txt", madeUpText(200000), 0644, {3, 0}});
    OpenReader open(programArchive(dir, GetParam(), inputs));
    ASSERT_NE(open.r, nullptr);
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    korvo_reader_set_progress(
        open.r,
        [](void* context, std::int64_t done, std::int64_t total) {
            static_cast<std::vector<std::pair<std::int64_t, std::int64_t>>*>(context)->emplace_back(done, total);
        },
        &told);
    korvo_status status = KORVO_OK;
    EXPECT_EQ(readAll(open.r, 1000, status).size(), inputs.size());
    EXPECT_EQ(status, KORVO_END);
    ASSERT_FALSE(told.empty());
    const std::int64_t body = static_cast<std::int64_t>(fs::file_size(dir / "a.kv"));
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, told[0].second);
        EXPECT_LE(told[i].first, told[i].second);
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
    }
    EXPECT_GT(told[0].second, 0);
    EXPECT_LT(told[0].second, body);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReaderRoundTrip, ::testing::Values("-0", "-1", "-4"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("Level") + (info.param + 1);
                         });

// An archive of no entries reads as one: next gives END at once.
TEST(Reader, ArchiveOfNoEntriesEndsAtOnce) {
    const std::string empty = "korvo -1\r\n\x1A";
    OpenReader open(empty.data(), empty.size());
    ASSERT_NE(open.r, nullptr);
    EXPECT_EQ(korvo_reader_count(open.r), 0u);
    const char* name = "unset";
    std::int64_t size = -1;
    EXPECT_EQ(korvo_reader_next(open.r, &name, &size), KORVO_END) << korvo_reader_error(open.r);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(size, 0);
}

// What the library's writer makes in memory, its reader reads back in
// memory: the bytes, and the modes and times set on the entries.
TEST(Reader, ReadsWhatTheWriterMakesInMemory) {
    const std::vector<Input> inputs = mixedInputs();
    korvo_writer* w = nullptr;
    ASSERT_EQ(korvo_writer_open_memory(&w, 2), KORVO_OK);
    for (const Input& input : inputs) {
        ASSERT_EQ(korvo_writer_add_memory(w, input.name.c_str(), input.bytes.data(), input.bytes.size()), KORVO_OK);
        ASSERT_EQ(korvo_writer_set_attributes(w, input.mode, input.time.tv_sec, input.time.tv_nsec), KORVO_OK);
    }
    ASSERT_EQ(korvo_writer_finish(w), KORVO_OK) << korvo_writer_error(w);
    const void* data = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(korvo_writer_memory(w, &data, &size), KORVO_OK);
    {
        OpenReader open(data, size);
        ASSERT_NE(open.r, nullptr);
        korvo_status status = KORVO_OK;
        EXPECT_EQ(byName(readAll(open.r, 4096, status)), byName(inputs));
        EXPECT_EQ(status, KORVO_END) << korvo_reader_error(open.r);
        for (std::size_t i = 0; i < korvo_reader_count(open.r); ++i) {
            korvo_entry_info info{};
            ASSERT_EQ(korvo_reader_entry_info(open.r, i, &info), KORVO_OK);
            const auto made = std::find_if(inputs.begin(), inputs.end(),
                                           [&](const Input& input) { return input.name == info.name; });
            ASSERT_NE(made, inputs.end());
            EXPECT_EQ(info.mode, made->mode & 0777);
            EXPECT_EQ(info.mtime_sec, made->time.tv_sec);
            EXPECT_EQ(info.mtime_nsec, made->time.tv_nsec);
        }
    }
    korvo_writer_free(w);
}

// An archive whose text needs a dictionary beside the built-in ones reads
// with the directory that holds it set on the reader. Without it the entry
// fails as the program fails it, a notice naming the dictionary: its record
// refuses the bytes decoded without it (DAMAGED); without a record the
// missing dictionary is the failure, an input and output error.
TEST(ReaderDictionaries, DirectoryGivesTheDictionaryAnArchiveNeeds) {
    TempDir dir;
    // Words no built-in dictionary holds, so that the writer's detection
    // takes this one; the text is made of them.
    std::string words, text;
    for (int w = 0; w < 300; ++w) {
        const std::string word = std::string("xq") + char('a' + w % 26) + char('a' + w / 26);
        words += word + "\n";
        if (w < 100) text += word + (w % 10 == 9 ? "\n" : " ");
    }
    while (text.size() < 8000) text += text.substr(0, 500);
    writeFile(dir / "dictionaries" / "tvx-xq.dic", "0\n" + std::string(12, '\n') + words);
    const std::string directory = (dir / "dictionaries").string();
    korvo_writer* w = nullptr;
    ASSERT_EQ(korvo_writer_open_memory(&w, 1), KORVO_OK);
    ASSERT_EQ(korvo_writer_set_dictionary_directory(w, directory.c_str()), KORVO_OK);
    ASSERT_EQ(korvo_writer_add_memory(w, "words.txt", text.data(), text.size()), KORVO_OK);
    ASSERT_EQ(korvo_writer_finish(w), KORVO_OK) << korvo_writer_error(w);
    const void* data = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(korvo_writer_memory(w, &data, &size), KORVO_OK);
    const std::string archive(static_cast<const char*>(data), size);
    korvo_writer_free(w);
    const std::string missing = "Can't open dictionary tvx-xq.dic";
    const struct {
        const char* name;
        std::string archive;
        bool given;
        korvo_status status;
        std::vector<std::string> notices;  // the last one the error text
    } cases[] = {
        {"with the directory", archive, true, KORVO_END, {}},
        {"without it", archive, false, KORVO_ERROR_DAMAGED, {missing, "<memory>: words.txt: damaged (hash mismatch)"}},
        {"without it or a record", testing::bareArchive(archive), false, KORVO_ERROR_IO,
         {"<memory>: holds no hashes, so damage cannot be detected in it", missing,
          "<memory>: words.txt: dictionary missing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenReader open(c.archive.data(), c.archive.size());
        ASSERT_NE(open.r, nullptr);
        if (c.given) {
            ASSERT_EQ(korvo_reader_set_dictionary_directory(open.r, directory.c_str()), KORVO_OK);
        }
        std::vector<std::string> notices;
        korvo_reader_set_notice(
            open.r,
            [](void* context, const char* notice) { static_cast<std::vector<std::string>*>(context)->push_back(notice); },
            &notices);
        korvo_status status = KORVO_OK;
        const std::vector<ReadEntry> entries = readAll(open.r, 4096, status);
        EXPECT_EQ(status, c.status) << korvo_reader_error(open.r);
        EXPECT_EQ(notices, c.notices);
        if (c.status == KORVO_END) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].bytes, text);
        } else {
            EXPECT_TRUE(entries.empty());
            EXPECT_EQ(korvo_reader_error(open.r), c.notices.back());
        }
    }
}

// Readers share nothing: two in two threads read what each reads alone.
TEST(ReaderThreads, TwoAtOnceReadWhatEachReadsAlone) {
    TempDir dir, other;
    const std::vector<Input> inputs = mixedInputs();
    const std::string first = readFile(programArchive(dir, "-4", inputs));
    const std::string second = readFile(programArchive(other, "-2", {{"long.txt", madeUpText(60000), 0644, {5, 0}}}));
    const auto readWhole = [](const std::string& archive, std::vector<ReadEntry>& entries) {
        OpenReader open(archive.data(), archive.size());
        korvo_status status = KORVO_OK;
        if (open.r) entries = readAll(open.r, 333, status);
        EXPECT_EQ(status, KORVO_END);
    };
    std::vector<ReadEntry> firstAlone, secondAlone, firstTogether, secondTogether;
    readWhole(first, firstAlone);
    readWhole(second, secondAlone);
    std::thread a([&] { readWhole(first, firstTogether); });
    std::thread b([&] { readWhole(second, secondTogether); });
    a.join();
    b.join();
    EXPECT_EQ(byName(firstTogether), byName(inputs));
    EXPECT_EQ(byName(firstTogether), byName(firstAlone));
    EXPECT_EQ(byName(secondTogether), byName(secondAlone));
    EXPECT_EQ(secondTogether.size(), 1u);
}

}  // namespace
}  // namespace korvo::reader_test
