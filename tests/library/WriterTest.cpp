// The writer of the C interface as a caller sees it: the status of every bad
// input and call out of order, archives byte for byte the program's for the
// same inputs (and, with the same mode and time, the whole archive), writers
// in two threads that do not meet, and nothing left behind by a writer that
// did not finish.
#include "korvo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedText.hpp"
#include "MadeUpInputs.hpp"
#include "library/LibraryHandles.hpp"
#include "support/FileContents.hpp"
#include "support/ProcessRun.hpp"
#include "support/TempDir.hpp"

namespace korvo::testing {
namespace {

namespace fs = std::filesystem;

// The archive without its integrity record: header and body.
std::string withoutRecord(const std::string& archive) {
    // An archive under four bytes has no room for the length field, and `size() - 4` is unsigned,
    // so without this return it would wrap round to a huge index.
    if (archive.size() < 4) return archive;
    std::uint32_t length = 0;
    // The last four bytes give the record's length, lowest byte first: 10 01 00 00 (hex) reads as
    // 0x110, 272. The step through `unsigned char` keeps a byte of 0x80 or more from being
    // sign-extended over the higher bits.
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(archive[archive.size() - 4 + i])) << (8 * i);
    // The length is taken off the end of the archive, so it covers the four length bytes too: 100
    // bytes with a length of 30 keep the first 70. A length greater than the archive leaves it
    // whole, which also keeps the subtraction from wrapping.
    return length <= archive.size() ? archive.substr(0, archive.size() - length) : archive;
}

// Names in the directory, sorted.
std::vector<std::string> listing(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // `directory_iterator` gives entries in no set order, so the tests can compare with a fixed
    // list only after this sort. Subdirectories appear by name, without what they hold.
    std::sort(names.begin(), names.end());
    return names;
}

// Inputs that take each kind of entry: raw bytes, a text the transform
// takes, a program for the x86 filter (given out of the order the archive
// stores them in).
using Input = NamedBytes;

std::vector<Input> mixedInputs() {
    // Two calls must give the same bytes, since FilesToAPathAreTheProgramsArchive calls this once
    // to write the files and again to add them.
    return {{"noise.bin", noiseBytes(6000, 7)}, {"notes.txt", wrappedProse()}, {"tool.exe", madeUpExecutable(40000)}};
}

// Good for a single digit only: 4 gives "-4", while 10 would give "-:". The braces build the
// string from a list of two characters.
std::string levelOption(int level) { return {'-', static_cast<char>('0' + level)}; }

// Runs the program under test in `directory`, so that arguments such as "p.kv" are names relative
// to it, and waits for it to end. The result holds its exit code and what it wrote.
RunResult runProgram(const fs::path& directory, const std::vector<std::string>& args) {
    std::vector<std::string> argv{KORVO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessRun run(argv, ProcessOptions{directory});
    return run.wait();
}

// ---- statuses

struct StatusCase {
    // Reaches the test output through PrintTo only; the suite is instantiated without a name
    // generator, so the tests themselves are numbered.
    const char* name;
    // Works on a fresh memory writer (level 1) in the scratch directory
    // `dir`; returns the status of the call under test.
    std::function<korvo_status(korvo_writer*, const fs::path& dir)> call;
    korvo_status status;
    std::string error;  // what the error text holds ("" : anything)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class WriterStatus : public ::testing::TestWithParam<StatusCase> {};

// Gives each case a new directory with one regular file, `a.txt`, and one subdirectory, `sub`, and
// a new writer, so that no case sees the state another left.
TEST_P(WriterStatus, IsTheDocumentedOne) {
    const StatusCase& c = GetParam();
    TempDir dir("korvo-writer");
    writeFile(dir / "a.txt", "alpha\n");
    fs::create_directory(dir / "sub");
    Writer w = memoryWriter();
    EXPECT_EQ(c.call(w.get(), dir.path()), c.status);
    const std::string error = korvo_writer_error(w.get());
    // The error text is looked at only when a failure is expected, as a case may end in KORVO_OK
    // after a refusal on the way. An empty `error` is found in any text, so such a case checks the
    // status alone.
    if (c.status != KORVO_OK) {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// At namespace scope so that the lambda in the TooLong case can name it without a capture.
const std::string kLongName(600, 'n');

// In each lambda only the returned status is compared with the table; earlier calls whose results
// are dropped just bring the writer into the state needed. Where an earlier call has to give a
// certain status, the lambda returns KORVO_OK if it does not, which differs from the failure
// expected and so fails the case.
INSTANTIATE_TEST_SUITE_P(
    BadInput, WriterStatus,
    ::testing::Values(
        StatusCase{"MissingFile",
                   [](korvo_writer* w, const fs::path& d) {
                       // The refusal must come from the add itself, not from a later finish:
                       // `gone.txt` is not there, and the text must name it with the system's
                       // words for ENOENT.
                       return korvo_writer_add_file(w, (d / "gone.txt").c_str(), "gone.txt");
                   },
                   KORVO_ERROR_IO, "gone.txt: " + std::string(std::strerror(ENOENT))},
        StatusCase{"Directory",
                   [](korvo_writer* w, const fs::path& d) { return korvo_writer_add_file(w, (d / "sub").c_str(), "s"); },
                   KORVO_ERROR_IO, "sub: not a regular file"},
        StatusCase{"NullPath", [](korvo_writer* w, const fs::path&) { return korvo_writer_add_file(w, nullptr, "a"); },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"NullStoredName",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, nullptr, "x", 1); },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"NullBytes", [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, "a", nullptr, 1); },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"NoBytesAtAll",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, "a", nullptr, 0); }, KORVO_OK,
                   ""},
        StatusCase{"EmptyName", [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, "", "x", 1); },
                   KORVO_ERROR_NAME, "no name left to store"},
        StatusCase{"AbsoluteName",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, "/etc/x", "x", 1); },
                   KORVO_ERROR_NAME, "name cannot be stored"},
        StatusCase{"ClimbingName",
                   [](korvo_writer* w, const fs::path& d) {
                       // The file exists, so only the stored name can be at fault. In "a/../../b"
                       // the first ".." cancels "a" and the second climbs above the starting
                       // directory.
                       return korvo_writer_add_file(w, (d / "a.txt").c_str(), "a/../../b");
                   },
                   KORVO_ERROR_NAME, "name cannot be stored"},
        StatusCase{"LineFeedInName",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, "a\nb", "x", 1); },
                   KORVO_ERROR_NAME, "a\\012b: name cannot be stored"},
        StatusCase{"HeaderEndInName",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, "a\x1a", "x", 1); },
                   KORVO_ERROR_NAME, "name cannot be stored"},
        StatusCase{"TooLong",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_add_memory(w, kLongName.c_str(), "x", 1); },
                   KORVO_ERROR_NAME, "name cannot be stored"},
        StatusCase{"StoredTwice",
                   [](korvo_writer* w, const fs::path& d) {
                       // The name is first taken by an entry from memory and then asked for by a
                       // file, so the check for duplicates has to span both kinds of entry.
                       korvo_writer_add_memory(w, "a.txt", "x", 1);
                       return korvo_writer_add_file(w, (d / "a.txt").c_str(), "a.txt");
                   },
                   KORVO_ERROR_NAME, "name already stored"},
        // Refused when added, before a byte is read: the header's sizes
        // must total less than 2 GB.
        StatusCase{"SizesReach2GB",
                   [](korvo_writer* w, const fs::path&) {
                       // Sixteen bytes stand behind sizes of about 1 GB, which works only because
                       // an add does not read the bytes. The case must therefore not call finish,
                       // which would run past the array.
                       static const char few[16] = {};
                       if (korvo_writer_add_memory(w, "a", few, 0x40000000) != KORVO_OK) return KORVO_OK;
                       // 0x40000000 + 0x3FFFFFFF is 0x7FFFFFFF, 2147483647 bytes, the largest
                       // total accepted. The one byte added next makes 0x80000000, exactly 2 GB,
                       // and is refused.
                       if (korvo_writer_add_memory(w, "b", few, 0x3FFFFFFF) != KORVO_OK) return KORVO_OK;
                       return korvo_writer_add_memory(w, "c", few, 1);
                   },
                   KORVO_ERROR_ARGUMENT, "File sizes must total less than 2 gigabytes"},
        StatusCase{"AttributesWithoutEntry",
                   [](korvo_writer* w, const fs::path&) { return korvo_writer_set_attributes(w, 0644, 0, 0); },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"AttributesAfterARefusedEntry",
                   [](korvo_writer* w, const fs::path&) {
                       // The empty name is refused, so it leaves no entry behind for the
                       // attributes to go to, and the next call fails as it does on a new writer.
                       korvo_writer_add_memory(w, "", "x", 1);
                       return korvo_writer_set_attributes(w, 0644, 0, 0);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"ModeTooLarge",
                   [](korvo_writer* w, const fs::path&) {
                       // The entry is a good one, so the mode alone is at fault: octal 010000 is
                       // one more than 07777, the largest value the permission, set-ID and sticky
                       // bits can make.
                       korvo_writer_add_memory(w, "a", "x", 1);
                       return korvo_writer_set_attributes(w, 010000, 0, 0);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"NanosecondsOutOfRange",
                   [](korvo_writer* w, const fs::path&) {
                       korvo_writer_add_memory(w, "a", "x", 1);
                       // Both values lie just outside 0 to 999999999. An accepted -1 is turned
                       // into KORVO_OK here, so that the second call cannot hide it.
                       if (korvo_writer_set_attributes(w, 0644, 0, -1) != KORVO_ERROR_ARGUMENT) return KORVO_OK;
                       return korvo_writer_set_attributes(w, 0644, 0, 1000000000);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"AddAfterFinish",
                   [](korvo_writer* w, const fs::path& d) {
                       // Finishing with no entries succeeds, as NoEntriesMakeAnEmptyArchive shows,
                       // so what is tested here is an add to a writer that has done its work.
                       korvo_writer_finish(w);
                       return korvo_writer_add_file(w, (d / "a.txt").c_str(), nullptr);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"DictionariesAfterFinish",
                   [](korvo_writer* w, const fs::path& d) {
                       korvo_writer_finish(w);
                       return korvo_writer_set_dictionary_directory(w, d.c_str());
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"FinishTwice",
                   [](korvo_writer* w, const fs::path&) {
                       korvo_writer_finish(w);
                       return korvo_writer_finish(w);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"MemoryBeforeFinish",
                   [](korvo_writer* w, const fs::path&) {
                       // Left without values, since the call is to be refused and neither is read
                       // afterwards.
                       const void* data;
                       std::size_t size;
                       return korvo_writer_memory(w, &data, &size);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        StatusCase{"MemoryWithoutPointers",
                   [](korvo_writer* w, const fs::path&) {
                       // Finished first, so that the null pointers are the only reason left for a
                       // refusal; before finish the call would fail whatever it was given.
                       korvo_writer_finish(w);
                       return korvo_writer_memory(w, nullptr, nullptr);
                   },
                   KORVO_ERROR_ARGUMENT, ""},
        // A missing input does not end the writer: it finishes without it.
        StatusCase{"GoesOnAfterARefusal",
                   [](korvo_writer* w, const fs::path& d) {
                       korvo_writer_add_file(w, (d / "gone").c_str(), nullptr);
                       korvo_writer_add_file(w, (d / "a.txt").c_str(), "a.txt");
                       return korvo_writer_finish(w);
                   },
                   KORVO_OK, ""}));

TEST(WriterOpen, RefusesBadArgumentsAndExistingPaths) {
    TempDir dir("korvo-writer");
    writeFile(dir / "taken.kv", "mine");
    // The link's target does not exist, so a check that followed links would take the path for a
    // free one. The name itself has to count as taken.
    fs::create_symlink("nowhere", dir / "dangling.kv");
    struct Case {
        const char* path;
        int level;
        korvo_status status;
    };
    const std::string taken = (dir / "taken.kv").string();
    const std::string dangling = (dir / "dangling.kv").string();
    const std::string fresh = (dir / "new.kv").string();
    // -1 and 10 lie just outside the levels 0 to 9 and are paired with a free path, while the bad
    // paths are paired with a good level, so each row has one fault.
    const Case cases[] = {{fresh.c_str(), -1, KORVO_ERROR_ARGUMENT}, {fresh.c_str(), 10, KORVO_ERROR_ARGUMENT},
                          {nullptr, 4, KORVO_ERROR_ARGUMENT},       {"", 4, KORVO_ERROR_ARGUMENT},
                          {taken.c_str(), 4, KORVO_ERROR_EXISTS},   {dangling.c_str(), 4, KORVO_ERROR_EXISTS}};
    for (const Case& c : cases) {
        // Any non-null value serves: it is not dereferenced, and a call that failed without
        // touching the handle would leave it and fail the comparison with null below.
        korvo_writer* w = reinterpret_cast<korvo_writer*>(&dir);  // must be set to null
        EXPECT_EQ(korvo_writer_open(&w, c.path, c.level), c.status) << (c.path ? c.path : "null") << " " << c.level;
        EXPECT_EQ(w, nullptr);
    }
    EXPECT_EQ(korvo_writer_open(nullptr, fresh.c_str(), 4), KORVO_ERROR_ARGUMENT);
    korvo_writer* w = reinterpret_cast<korvo_writer*>(&dir);
    EXPECT_EQ(korvo_writer_open_memory(&w, 10), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(w, nullptr);
    // The refused calls must have had no effect on disk: the file in the way keeps its contents,
    // the link is still there, and `new.kv` was not created by the calls that named it.
    EXPECT_EQ(readFile(dir / "taken.kv"), "mine");
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"dangling.kv", "taken.kv"}));
}

TEST(WriterOpen, NullHandlesAreArgumentErrors) {
    EXPECT_EQ(korvo_writer_add_file(nullptr, "a", nullptr), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_writer_add_memory(nullptr, "a", "x", 1), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_writer_set_attributes(nullptr, 0644, 0, 0), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_writer_finish(nullptr), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_writer_set_progress(nullptr, nullptr, nullptr), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_writer_set_notice(nullptr, nullptr, nullptr), KORVO_ERROR_ARGUMENT);
    EXPECT_EQ(korvo_writer_set_dictionary_directory(nullptr, nullptr), KORVO_ERROR_ARGUMENT);
    // A null handle gives an empty string rather than a null pointer, so a caller can print the
    // result unchecked.
    EXPECT_STREQ(korvo_writer_error(nullptr), "");
    // There is no status to compare; the test passes this line if the call returns, as freeing
    // null must do nothing.
    korvo_writer_free(nullptr);
}

// The archive's name taken while the writer worked: finish fails without
// replacing it, and no temporary file is left.
TEST(WriterFinish, NeverReplacesAnArchiveThatAppearedMeanwhile) {
    TempDir dir("korvo-writer");
    const std::string path = (dir / "a.kv").string();
    korvo_writer* raw = nullptr;
    ASSERT_EQ(korvo_writer_open(&raw, path.c_str(), 1), KORVO_OK);
    Writer w(raw);
    ASSERT_EQ(korvo_writer_add_memory(w.get(), "x", "abc", 3), KORVO_OK);
    // Has to come after the open, which would refuse a taken path itself with KORVO_ERROR_EXISTS,
    // and before the finish, which is the call that must notice the file.
    writeFile(dir / "a.kv", "someone else's");
    EXPECT_EQ(korvo_writer_finish(w.get()), KORVO_ERROR_EXISTS);
    EXPECT_EQ(std::string(korvo_writer_error(w.get())), path + ": created by another run meanwhile, not replaced");
    EXPECT_EQ(readFile(dir / "a.kv"), "someone else's");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"a.kv"});
}

// An input gone between its addition and the finish fails the finish, and
// neither the archive nor its temporary file is left.
TEST(WriterFinish, FailsAndLeavesNothingWhenAnInputWentAway) {
    TempDir dir("korvo-writer");
    // The archive gets a directory apart from its input, so that an empty listing is enough to
    // show that nothing was left.
    TempDir out("korvo-writer-out");
    writeFile(dir / "a.txt", "alpha\n");
    const std::string path = (out / "a.kv").string();
    korvo_writer* raw = nullptr;
    ASSERT_EQ(korvo_writer_open(&raw, path.c_str(), 1), KORVO_OK);
    Writer w(raw);
    ASSERT_EQ(korvo_writer_add_file(w.get(), (dir / "a.txt").c_str(), "a.txt"), KORVO_OK);
    // The add succeeded because the file was there; removing it now makes the finish the first
    // call that can miss it.
    fs::remove(dir / "a.txt");
    EXPECT_EQ(korvo_writer_finish(w.get()), KORVO_ERROR_IO);
    EXPECT_NE(std::string(korvo_writer_error(w.get())).find("a.txt: " + std::string(std::strerror(ENOENT))),
              std::string::npos)
        << korvo_writer_error(w.get());
    EXPECT_TRUE(listing(out.path()).empty());
    // A failed finish ends the writer just as a good one does, unlike a refused add, after which
    // the writer goes on (GoesOnAfterARefusal).
    EXPECT_EQ(korvo_writer_add_memory(w.get(), "b", "x", 1), KORVO_ERROR_ARGUMENT);
}

TEST(WriterFree, WithoutFinishLeavesNothing) {
    TempDir dir("korvo-writer");
    writeFile(dir / "a.txt", "alpha\n");
    korvo_writer* w = nullptr;
    ASSERT_EQ(korvo_writer_open(&w, (dir / "a.kv").c_str(), 4), KORVO_OK);
    ASSERT_EQ(korvo_writer_add_file(w, (dir / "a.txt").c_str(), "a.txt"), KORVO_OK);
    // Freed by hand rather than by a `Writer` going out of scope, because the listing below must
    // be taken after the writer is gone.
    korvo_writer_free(w);
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"a.txt"});
}

// ---- the program's bytes

class WriterLevel : public ::testing::TestWithParam<int> {};

// Bytes in memory, given as the program is given files of the same names,
// code the program's header and body; with each file's mode and time set,
// the record too, so the whole archive is the program's.
TEST_P(WriterLevel, MemoryToMemoryIsTheProgramsArchive) {
    const int level = GetParam();
    TempDir dir("korvo-writer");
    std::vector<std::string> args{levelOption(level), "p.kv"};
    // Held in a variable until both writers have finished: an add does not read the bytes it is
    // given (see SizesReach2GB), so they must still be there at the finish.
    const std::vector<Input> inputs = mixedInputs();
    for (const Input& input : inputs) {
        writeFile(dir / input.name, input.bytes);
        args.push_back(input.name);
    }
    const RunResult program = runProgram(dir.path(), args);
    ASSERT_EQ(program.code, 0) << program.err;
    const std::string expected = readFile(dir / "p.kv");

    // Both writers get the same entries in the same order; only `attributed` is told modes and
    // times, so a difference between their archives comes from those alone.
    Writer bare = memoryWriter(level);
    Writer attributed = memoryWriter(level);
    for (const Input& input : inputs) {
        for (korvo_writer* w : {bare.get(), attributed.get()})
            ASSERT_EQ(korvo_writer_add_memory(w, input.name.c_str(), input.bytes.data(), input.bytes.size()), KORVO_OK);
        struct stat info;
        ASSERT_EQ(::stat((dir / input.name).c_str(), &info), 0);
        // The mask drops the file type, so that a regular file's 0100644 becomes 0644; unmasked it
        // would be refused as too large. The call takes no name and needs an entry before it,
        // hence its place right after the add.
        ASSERT_EQ(korvo_writer_set_attributes(attributed.get(), info.st_mode & 07777, info.st_mtim.tv_sec,
                                              info.st_mtim.tv_nsec),
                  KORVO_OK);
    }
    ASSERT_EQ(korvo_writer_finish(bare.get()), KORVO_OK) << korvo_writer_error(bare.get());
    ASSERT_EQ(korvo_writer_finish(attributed.get()), KORVO_OK) << korvo_writer_error(attributed.get());
    const std::string withoutAttributes = memoryArchive(bare.get());
    EXPECT_EQ(withoutRecord(withoutAttributes), withoutRecord(expected));
    // Shows that the attributes do reach the record: were they ignored, the two archives would be
    // alike and the last comparison would prove less.
    EXPECT_NE(withoutAttributes, expected);
    EXPECT_EQ(memoryArchive(attributed.get()), expected);
}

// Files added from disk under names given take their mode and time from the
// file: the archive at a path is the program's, and the program reads it.
TEST_P(WriterLevel, FilesToAPathAreTheProgramsArchive) {
    const int level = GetParam();
    TempDir dir("korvo-writer");
    TempDir out("korvo-writer-out");
    std::vector<std::string> args{levelOption(level), "p.kv"};
    for (const Input& input : mixedInputs()) {
        writeFile(dir / input.name, input.bytes);
        args.push_back(input.name);
    }
    const RunResult program = runProgram(dir.path(), args);
    ASSERT_EQ(program.code, 0) << program.err;

    korvo_writer* raw = nullptr;
    // Written to a directory of its own, so that the listing below shows the finished archive and
    // would show a temporary file left beside it.
    ASSERT_EQ(korvo_writer_open(&raw, (out / "l.kv").c_str(), level), KORVO_OK);
    Writer w(raw);
    // The files are opened by full path but stored under the bare name, as the program, run inside
    // the directory, was given them. Without the name the header would hold the whole path and
    // differ.
    for (const Input& input : mixedInputs())
        ASSERT_EQ(korvo_writer_add_file(w.get(), (dir / input.name).c_str(), input.name.c_str()), KORVO_OK);
    ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
    EXPECT_EQ(readFile(out / "l.kv"), readFile(dir / "p.kv"));
    EXPECT_EQ(listing(out.path()), std::vector<std::string>{"l.kv"});
    const RunResult tested = runProgram(out.path(), {"--test", "l.kv"});
    EXPECT_EQ(tested.code, 0) << tested.err;
}

INSTANTIATE_TEST_SUITE_P(Levels, WriterLevel, ::testing::Values(0, 1, 4));

// A file added without a stored name is stored as the program stores it:
// the leading '/' removed, with the program's notice, once.
TEST(WriterNames, FileWithoutAStoredNameIsStoredAsTheProgramStoresIt) {
    TempDir dir("korvo-writer");
    writeFile(dir / "a.txt", "alpha\n");
    writeFile(dir / "b.txt", "beta\n");
    std::vector<std::string> notices;
    Writer w = memoryWriter(0);
    // A lambda without captures converts to the plain function pointer a C interface takes; the
    // vector therefore travels through the context pointer, and must outlive the writer's calls.
    korvo_writer_set_notice(w.get(), [](void* context, const char* text) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }, &notices);
    ASSERT_EQ(korvo_writer_add_file(w.get(), (dir / "a.txt").c_str(), nullptr), KORVO_OK);
    ASSERT_EQ(korvo_writer_add_file(w.get(), (dir / "b.txt").c_str(), nullptr), KORVO_OK);
    ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK);
    // Both files have a leading '/' to lose, yet the list must hold one notice.
    EXPECT_EQ(notices, std::vector<std::string>{"removing leading '/' and '..' from stored names"});
    // `substr(1)` drops the leading '/': "/tmp/d/a.txt" is stored as "tmp/d/a.txt".
    const std::string stored = (dir / "a.txt").string().substr(1);
    // The header line of an entry is its size, a tab, the stored name and a carriage return with
    // line feed; 6 is the length of "alpha\n".
    EXPECT_NE(memoryArchive(w.get()).find("6\t" + stored + "\r\n"), std::string::npos);
}

// A writer with nothing added writes an archive of no entries, which the
// program reads.
TEST(WriterFinish, NoEntriesMakeAnEmptyArchive) {
    TempDir dir("korvo-writer");
    Writer w = memoryWriter(4);
    ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
    // The archive exists only in memory so far, and the program reads files.
    writeFile(dir / "e.kv", memoryArchive(w.get()));
    const RunResult tested = runProgram(dir.path(), {"--test", "e.kv"});
    EXPECT_EQ(tested.code, 0) << tested.err;
    EXPECT_EQ(tested.out, "e.kv: 0 files, 0 bytes, decoded without error\n");
}

TEST(WriterProgress, EndsAtTheTotal) {
    const std::string text = wrappedProse();
    Writer w = memoryWriter(1);
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    korvo_writer_set_progress(w.get(), [](void* context, std::int64_t done, std::int64_t total) {
        static_cast<std::vector<std::pair<std::int64_t, std::int64_t>>*>(context)->emplace_back(done, total);
    }, &seen);
    ASSERT_EQ(korvo_writer_add_memory(w.get(), "t.txt", text.data(), text.size()), KORVO_OK);
    ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK);
    // Must stop the test when nothing was reported, since `back()` on an empty vector is
    // undefined.
    ASSERT_FALSE(seen.empty());
    const auto total = static_cast<std::int64_t>(text.size());
    for (const auto& [done, all] : seen) {
        // The total is the size of the input, not of the archive, and is the same in each report.
        // The amounts done are held only to that limit and to reaching it in the last report;
        // their order in between is not checked.
        EXPECT_EQ(all, total);
        EXPECT_LE(done, total);
    }
    EXPECT_EQ(seen.back().first, total);
}

// A dictionary directory set on the writer adds its languages as a
// TextFilter/ directory beside the program does: the archive's body is that
// program's. Without it, the language is not used.
TEST(WriterDictionaries, DirectoryAddsALanguageAsBesideTheProgram) {
    TempDir dir("korvo-writer");
    // Words no built-in dictionary holds, so that detection takes this one.
    const MadeUpLanguage language = madeUpLanguage();
    const std::string& added = language.dictionary;
    const std::string& body = language.text;
    writeFile(dir / "program" / "TextFilter" / "tvx-zq.dic", added);
    // `copy_file` creates no directories, so the dictionary has to be written first to bring
    // `program/` into being. A copy is run so that the added dictionary lies beside it and not
    // beside the program the other tests use.
    fs::copy_file(KORVO_BINARY, dir / "program" / "korvo");
    fs::permissions(dir / "program" / "korvo", fs::perms::owner_all);
    writeFile(dir / "work" / "text.txt", body);
    // Started directly because runProgram would start KORVO_BINARY, which does not have the new
    // directory beside it.
    ProcessRun run({(dir / "program" / "korvo").string(), "-1", "p.kv", "text.txt"}, ProcessOptions{dir / "work"});
    const RunResult program = run.wait();
    ASSERT_EQ(program.code, 0) << program.err;

    // The second round sets a null directory, which is accepted, and must give a different
    // archive. That shows the match in the first round is due to the dictionary.
    for (const bool withDirectory : {true, false}) {
        SCOPED_TRACE(withDirectory ? "with the directory" : "without");
        Writer w = memoryWriter(1);
        const std::string directory = (dir / "program" / "TextFilter").string();
        ASSERT_EQ(korvo_writer_set_dictionary_directory(w.get(), withDirectory ? directory.c_str() : nullptr),
                  KORVO_OK);
        ASSERT_EQ(korvo_writer_add_memory(w.get(), "text.txt", body.data(), body.size()), KORVO_OK);
        ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
        // Records are cut off both archives because the entry from memory was given no mode or
        // time, so the records would differ even where header and body agree.
        const bool same = withoutRecord(memoryArchive(w.get())) == withoutRecord(readFile(dir / "work" / "p.kv"));
        EXPECT_EQ(same, withDirectory);
    }
}

// A file of that directory under a built-in name is not read, and the
// caller is told as the program tells its user.
TEST(WriterDictionaries, FileUnderABuiltInNameIsIgnoredWithANotice) {
    TempDir dir("korvo-writer");
    writeFile(dir / "tvx-en.dic", "0\nnot the English dictionary\n");
    const std::string text = wrappedProse();
    std::string archives[2];
    std::vector<std::string> notices;
    // Round 0 has no directory and gives the archive to compare with; round 1 sets it. Both add to
    // the same `notices`, so the single notice expected at the end also shows that round 0 gave
    // none.
    for (int k = 0; k < 2; ++k) {
        Writer w = memoryWriter(1);
        korvo_writer_set_notice(w.get(), [](void* context, const char* notice) {
            static_cast<std::vector<std::string>*>(context)->push_back(notice);
        }, &notices);
        if (k == 1) {
            ASSERT_EQ(korvo_writer_set_dictionary_directory(w.get(), dir.path().c_str()), KORVO_OK);
        }
        ASSERT_EQ(korvo_writer_add_memory(w.get(), "t.txt", text.data(), text.size()), KORVO_OK);
        ASSERT_EQ(korvo_writer_finish(w.get()), KORVO_OK) << korvo_writer_error(w.get());
        archives[k] = memoryArchive(w.get());
    }
    // Equal archives show that the file's contents had no effect on the coding, and the notice
    // below shows that it was seen and passed over.
    EXPECT_EQ(archives[1], archives[0]);
    EXPECT_EQ(notices,
              std::vector<std::string>{(dir / "tvx-en.dic").string() + ": ignored, a dictionary of that name is built in"});
}

// ---- threads

TEST(WriterThreads, TwoAtOnceWriteWhatEachWritesAlone) {
    const std::vector<Input> first = mixedInputs();
    const std::vector<Input> second = {{"story.txt", madeUpText(30000)}, {"prose.txt", wrappedProse() + "The end.\n"}};
    const std::string firstAlone = archiveOf(4, first);
    const std::string secondAlone = archiveOf(4, second);
    // Two equal archives would let a mix-up between the threads go unnoticed, so the test stops
    // here if the inputs do not tell them apart.
    ASSERT_NE(firstAlone, secondAlone);
    std::string firstTogether, secondTogether;
    // Each thread assigns only its own string and shares the inputs for reading, so the test needs
    // no lock; the strings are read again only after both joins.
    std::thread a([&] { firstTogether = archiveOf(4, first); });
    std::thread b([&] { secondTogether = archiveOf(4, second); });
    a.join();
    b.join();
    EXPECT_EQ(firstTogether, firstAlone);
    EXPECT_EQ(secondTogether, secondAlone);
}

}  // namespace
}  // namespace korvo::testing
