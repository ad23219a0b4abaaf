// Extracting a whole archive through the reader follows the program's rules:
// every file with its recorded mode and time, nothing overwritten (and the
// others still extracted), nothing written outside the directory, no
// temporary file left.
#include <sys/stat.h>

#include <algorithm>

#include "library/ArchiveReader.hpp"
#include "library/ReaderFixture.hpp"
#include "library/ReaderPendingFiles.hpp"
#include "platform/DirectoryHandle.hpp"

namespace korvo::reader_test {
namespace {

// Every path below `directory`, files and directories, relative to it.
std::vector<std::string> everythingBelow(const fs::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        found.push_back(fs::relative(entry.path(), directory).string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ReaderExtract, EveryFileComesOutWithItsModeAndTime) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    OpenReader open(programArchive(dir, "-1", inputs));
    ASSERT_NE(open.r, nullptr);
    const fs::path out = dir.sub("out");
    ASSERT_EQ(korvo_reader_extract_all(open.r, out.c_str()), KORVO_OK) << korvo_reader_error(open.r);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const Input& input : inputs) {
        EXPECT_EQ(readFile(out / input.name), input.bytes) << input.name;
        struct stat st {};
        ASSERT_EQ(::stat((out / input.name).c_str(), &st), 0) << input.name;
        EXPECT_EQ(st.st_mode & 07777, input.mode & ~mask) << input.name;
        EXPECT_EQ(st.st_mtim.tv_sec, input.time.tv_sec) << input.name;
        EXPECT_EQ(st.st_mtim.tv_nsec, input.time.tv_nsec) << input.name;
    }
    EXPECT_EQ(everythingBelow(out), (std::vector<std::string>{"empty", "noise.bin", "prose.txt", "sub", "sub/dir",
                                                              "sub/dir/notes.txt", "tool.exe"}));
    // The body has been used: the reader does no more.
    EXPECT_EQ(korvo_reader_next(open.r, nullptr, nullptr), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_reader_extract_all(open.r, out.c_str()), KORVO_ERROR_ARGUMENT);
}

// A file already at an entry's name is left as it is: EXISTS when it holds
// other bytes, nothing when it holds the entry's; the others are extracted
// all the same.
TEST(ReaderExtract, FileThereIsNeverOverwrittenAndTheOthersComeOut) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    const fs::path archive = programArchive(dir, "-0", inputs);
    for (const bool same : {false, true}) {
        SCOPED_TRACE(same ? "the same bytes there" : "other bytes there");
        TempDir out;
        const std::string there = same ? inputs[1].bytes : "not the tool\n";
        writeFile(out / inputs[1].name, there);
        OpenReader open(archive);
        ASSERT_NE(open.r, nullptr);
        const korvo_status status = korvo_reader_extract_all(open.r, out.path().c_str());
        EXPECT_EQ(readFile(out / inputs[1].name), there);
        for (const Input& input : inputs) {
            if (input.name != inputs[1].name) {
                EXPECT_EQ(readFile(out / input.name), input.bytes) << input.name;
            }
        }
        if (same) {
            EXPECT_EQ(status, KORVO_OK) << korvo_reader_error(open.r);
        } else {
            EXPECT_EQ(status, KORVO_ERROR_EXISTS);
            EXPECT_EQ(korvo_reader_error(open.r), archive.string() + ": tool.exe: differ at 0: file=110 archive=77");
        }
        EXPECT_EQ(everythingBelow(out.path()).size(), 7u);
    }
}

// Names that would leave the directory are refused (NAME) and nothing is
// written outside it; a damaged entry does not take its name (DAMAGED), and
// the others still come out.
TEST(ReaderExtract, RefusedAndDamagedEntriesLeaveNothingAndTheOthersComeOut) {
    const struct {
        const char* name;
        std::string archive;
        korvo_status status;
        std::vector<std::string> left;
    } cases[] = {
        {"name outside", cli::levelZeroArchive({{"../outside.txt", "escape"}, {"kept.txt", "kept"}}), KORVO_ERROR_NAME,
         {"kept.txt"}},
        {"absolute name", cli::levelZeroArchive({{"/tmp/korvo-absolute", "escape"}, {"kept.txt", "kept"}}),
         KORVO_ERROR_NAME, {"kept.txt"}},
        {"trailing data", cli::levelZeroArchive({{"kept.txt", "kept"}}, "junk"), KORVO_ERROR_DAMAGED,
         {"kept.txt"}},
        {"cut inside the second", cli::levelZeroArchive({{"kept.txt", "kept"}, {"cut.txt", "cut here"}}).substr(0, 40),
         KORVO_ERROR_TRUNCATED, {"kept.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path out = dir.sub("out");
        OpenReader open(c.archive.data(), c.archive.size());
        ASSERT_NE(open.r, nullptr);
        EXPECT_EQ(korvo_reader_extract_all(open.r, out.c_str()), c.status) << korvo_reader_error(open.r);
        EXPECT_EQ(everythingBelow(out), c.left);
        EXPECT_EQ(everythingBelow(dir.path()).size(), c.left.size() + 1);
        EXPECT_EQ(readFile(out / "kept.txt"), "kept");
    }
    EXPECT_FALSE(fs::exists("/tmp/korvo-absolute"));
}

TEST(ReaderExtract, DamagedEntryIsNotExtracted) {
    TempDir dir;
    const std::vector<Input> inputs = mixedInputs();
    std::string archive = readFile(programArchive(dir, "-1", inputs));
    // A byte of the record's hash of the first entry (after the three 0xFF,
    // the version and the count).
    const std::size_t record = archive.size() - testing::recordLength(archive);
    archive[record + 8 + 1] = static_cast<char>(archive[record + 8 + 1] ^ 1);
    OpenReader open(archive.data(), archive.size());
    ASSERT_NE(open.r, nullptr);
    const char* first = nullptr;
    ASSERT_EQ(korvo_reader_entry(open.r, 0, &first, nullptr), KORVO_OK);
    const std::string damaged = first;
    const fs::path out = dir.sub("out");
    EXPECT_EQ(korvo_reader_extract_all(open.r, out.c_str()), KORVO_ERROR_DAMAGED);
    EXPECT_EQ(korvo_reader_error(open.r), std::string(ArchiveReader::kMemoryName) + ": " + damaged +
                                              ": not extracted: damaged (hash mismatch)");
    for (const Input& input : inputs) {
        if (input.name == damaged) {
            EXPECT_FALSE(fs::exists(out / input.name));
        } else {
            EXPECT_EQ(readFile(out / input.name), input.bytes) << input.name;
        }
    }
}

TEST(ReaderExtract, MissingDirectoryIsAnInputOutputError) {
    TempDir dir;
    const std::string archive = cli::levelZeroArchive({{"a.txt", "a"}});
    OpenReader open(archive.data(), archive.size());
    ASSERT_NE(open.r, nullptr);
    const fs::path missing = dir / "missing";
    EXPECT_EQ(korvo_reader_extract_all(open.r, missing.c_str()), KORVO_ERROR_IO);
    EXPECT_EQ(korvo_reader_error(open.r), missing.string() + ": No such file or directory");
    EXPECT_FALSE(fs::exists(missing));
}

// What a reader still holds of an extraction when it goes is removed; what
// has been forgotten (a file that took its name) stays.
TEST(ReaderPendingFiles, RemovesWhatIsStillRegisteredWhenDestroyed) {
    TempDir dir;
    writeFile(dir / "left.tmp", "x");
    writeFile(dir / "done", "y");
    {
        ReaderPendingFiles pending;
        const DirectoryHandle handle = DirectoryHandle::open(dir.path().string());
        ASSERT_TRUE(handle.isOpen());
        const int left = pending.track(handle.descriptor(), "left.tmp");
        const int done = pending.track(handle.descriptor(), "done");
        ASSERT_GE(left, 0);
        ASSERT_GE(done, 0);
        EXPECT_NE(left, done);
        pending.forget(done);
        EXPECT_EQ(pending.size(), 1u);
    }  // the handle's descriptor is closed before the registry goes
    EXPECT_FALSE(fs::exists(dir / "left.tmp"));
    EXPECT_EQ(readFile(dir / "done"), "y");
}

}  // namespace
}  // namespace korvo::reader_test
