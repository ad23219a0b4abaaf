// How an archive comes into being and what happens when it is damaged: the
// temporary name beside it and the rename at the end, runs that fail half
// way, paths that are never replaced, truncated bodies, and the expansion of
// directories named among the files.
#include <chrono>
#include <functional>
#include <thread>

#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

std::string randomBytes(std::uint32_t seed, std::size_t size) {
    TestRandom random(seed);
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s.push_back(static_cast<char>(random.byte()));
    return s;
}

bool hasTemporaryArchive(const fs::path& directory) {
    for (const std::string& name : entriesOf(directory))
        if (name.find(".korvo-") != std::string::npos) return true;
    return false;
}

TEST(ArchiveLifecycle, CompletedRunLeavesOnlyTheArchive) {
    TempDir dir;
    writeFile(dir / "f.tar", "some bytes");
    ASSERT_EQ(runKorvo(dir.path(), {"-1", "a.kv", "f.tar"}).code, 0);
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"a.kv", "f.tar"}));
}

// Waits until the body of the archive being created grows: coding has begun.
void waitForCoding(const fs::path& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!bodyBeingWritten(dir, "a.kv") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// An input changed after the header was written: the run says so, the
// archive is kept with the entry at the size in the header (what could be
// read, then 0xFF bytes), the other files are stored, and the run ends with 1.
// Extraction refuses the entry; a reader that ignores the record gets its
// bytes.
struct ChangeCase {
    const char* label;
    std::function<void(const fs::path& file)> change;
    std::string message;  // after "late.tar: "
    std::string stored;   // what the entry extracts to
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class InputChangedDuringCreation : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(InputChangedDuringCreation, IsReportedAndTheArchiveKept) {
    TempDir dir, out;
    // The first file is long enough that the second can be changed while the
    // first is coded: the body growing shows when coding has begun.
    writeFile(dir / "big.tar", randomBytes(5, 400000));
    writeFile(dir / "late.tar", "0123456789");
    KorvoProcess run(dir.path(), {"-1", "a.kv", "big.tar", "late.tar"}, "");
    waitForCoding(dir.path());
    GetParam().change(dir / "late.tar");
    RunResult r = run.wait();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics("late.tar: " + GetParam().message + "\n"));
    EXPECT_FALSE(hasTemporaryArchive(dir.path()));
    const std::string archive = (dir / "a.kv").string();
    RunResult x = runKorvo(out.path(), {archive});
    EXPECT_EQ(x.code, 1);
    EXPECT_EQ(x.err, diagnostics(archive + ": late.tar: not extracted: changed while archiving\n"));
    EXPECT_FALSE(fs::exists(out / "late.tar"));
    EXPECT_EQ(readFile(out / "big.tar"), randomBytes(5, 400000));
    TempDir bare;
    makeBare(dir / "a.kv");
    RunResult b = runKorvo(bare.path(), {archive});
    EXPECT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(readFile(bare / "late.tar"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    ArchiveLifecycle, InputChangedDuringCreation,
    ::testing::Values(
        ChangeCase{"Shrunk", [](const fs::path& f) { fs::resize_file(f, 4); }, "file changed size while being read",
                   "0123\xFF\xFF\xFF\xFF\xFF\xFF"},
        ChangeCase{"Grown", [](const fs::path& f) { writeFile(f, "0123456789ABC"); },
                   "file changed size while being read", "0123456789"},
        ChangeCase{"Removed", [](const fs::path& f) { fs::remove(f); }, "No such file or directory",
                   std::string(10, '\xFF')},
        // A FIFO in its place is seen for what it is, never opened to wait.
        ChangeCase{"ReplacedByFifo",
                   [](const fs::path& f) {
                       fs::remove(f);
                       ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
                   },
                   "no longer a regular file", std::string(10, '\xFF')}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.label; });

// Something takes the archive's name while the archive is written: a file
// put there, or a second run creating the same archive. The final rename
// never replaces it; the run that loses says so, removes its temporary file
// and ends with 1.
TEST(ArchiveLifecycle, NameTakenMeanwhileIsNeverReplaced) {
    TempDir dir;
    writeFile(dir / "one.tar", randomBytes(7, 300000));
    writeFile(dir / "two.tar", randomBytes(8, 300000));
    {
        KorvoProcess run(dir.path(), {"-1", "a.kv", "one.tar"}, "");
        waitForCoding(dir.path());
        writeFile(dir / "a.kv", "put there meanwhile");
        RunResult r = run.wait();
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, diagnostics("a.kv: created by another run meanwhile, not replaced\n"));
        EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), "put there meanwhile");
        EXPECT_FALSE(hasTemporaryArchive(dir.path()));
    }
    fs::remove(dir / "a.kv");
    // Two runs that both began before either ended: one wins, one loses.
    KorvoProcess first(dir.path(), {"-1", "a.kv", "one.tar"}, "");
    KorvoProcess second(dir.path(), {"-1", "a.kv", "two.tar"}, "");
    waitForCoding(dir.path());
    waitForCoding(dir.path());
    const RunResult a = first.wait();
    const RunResult b = second.wait();
    EXPECT_EQ(a.code + b.code, 1) << a.err << b.err;
    EXPECT_EQ(a.err + b.err, diagnostics("a.kv: created by another run meanwhile, not replaced\n"));
    EXPECT_FALSE(hasTemporaryArchive(dir.path()));
    TempDir out;
    EXPECT_EQ(runKorvo(out.path(), {(dir / "a.kv").string()}).code, 0);
    EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{a.code == 0 ? "one.tar" : "two.tar"});
}

TEST(ArchiveLifecycle, UnreadableExistingPathIsNeverReplaced) {
    TempDir dir;
    writeFile(dir / "f.tar", "data");
    fs::create_symlink("missing-target", dir / "a.kv");
    RunResult r = runKorvo(dir.path(), {"-1", "a.kv", "f.tar"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.substr(0, 13), "korvo: a.kv: ");
    EXPECT_TRUE(fs::is_symlink(dir / "a.kv"));
    EXPECT_EQ(fs::read_symlink(dir / "a.kv"), "missing-target");
    EXPECT_FALSE(fs::exists(dir / "missing-target"));
    EXPECT_FALSE(hasTemporaryArchive(dir.path()));
}

TEST(ArchiveLifecycle, DirectoryAsArchiveIsNotAnArchive) {
    TempDir dir;
    fs::create_directory(dir / "a.kv");
    writeFile(dir / "f.tar", "data");
    RunResult r = runKorvo(dir.path(), {"-1", "a.kv", "f.tar"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fs::is_directory(dir / "a.kv"));
    EXPECT_TRUE(fs::is_empty(dir / "a.kv"));
    EXPECT_FALSE(hasTemporaryArchive(dir.path()));
}

// A body cut short: the entry that runs out is reported once, decoding
// stops and no file is left under its name.
struct TruncationCase {
    std::string label;
    std::string level;
    int cut;  // bytes removed from the end of the archive
    std::string lines;
    std::string incompleteEntry;
};

void PrintTo(const TruncationCase& c, std::ostream* os) { *os << c.label; }

class Truncated : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(Truncated, ArchiveIsReportedAndTheRunFails) {
    TempDir src, out;
    writeFile(src / "f.tar", randomBytes(8, 3000));
    writeFile(src / "g.tar", randomBytes(9, 2000));
    ASSERT_EQ(runKorvo(src.path(), {GetParam().level, "a.kv", "f.tar", "g.tar"}).code, 0);
    std::string archive = bareArchive(readFile(src / "a.kv"));
    archive.resize(archive.size() - static_cast<std::size_t>(GetParam().cut));
    writeFile(src / "a.kv", archive);

    RunResult r = runKorvo(out.path(), {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(noHashesNotice((src / "a.kv").string()) + "Archive " + (src / "a.kv").string() +
                         " is truncated: " + GetParam().incompleteEntry + " is incomplete\n"));
    EXPECT_EQ(r.out.substr(0, GetParam().lines.size()), GetParam().lines);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), std::count(GetParam().lines.begin(), GetParam().lines.end(), '\n') + 1)
        << "nothing but the statistics line follows";
    const bool firstCut = GetParam().incompleteEntry == "f.tar";
    EXPECT_EQ(entriesOf(out.path()), firstCut ? std::vector<std::string>{} : std::vector<std::string>{"f.tar"});
}

INSTANTIATE_TEST_SUITE_P(
    ArchiveLifecycle, Truncated,
    ::testing::Values(
        TruncationCase{"LevelZeroInSecondEntry", "-0", 500, "3000\tf.tar: extracted\n2000\tg.tar: not extracted: archive is truncated\n",
                       "g.tar"},
        TruncationCase{"LevelZeroLastByte", "-0", 1, "3000\tf.tar: extracted\n2000\tg.tar: not extracted: archive is truncated\n", "g.tar"},
        TruncationCase{"LevelZeroWholeSecondSegment", "-0", 2001, "3000\tf.tar: extracted\n2000\tg.tar: not extracted: archive is truncated\n",
                       "g.tar"},
        TruncationCase{"LevelTwoInFirstEntry", "-2", 4000, "3000\tf.tar: not extracted: archive is truncated\n", "f.tar"},
        TruncationCase{"LevelTwoInSecondEntry", "-2", 1000, "3000\tf.tar: extracted\n2000\tg.tar: not extracted: archive is truncated\n",
                       "g.tar"},
        TruncationCase{"LevelTwoNearTheEnd", "-2", 20, "3000\tf.tar: extracted\n2000\tg.tar: not extracted: archive is truncated\n",
                       "g.tar"}),
    [](const ::testing::TestParamInfo<TruncationCase>& info) { return info.param.label; });

TEST(ArchiveLifecycle, TruncationIsReportedWhileComparingToo) {
    TempDir src;
    writeFile(src / "f.tar", randomBytes(10, 3000));
    ASSERT_EQ(runKorvo(src.path(), {"-2", "a.kv", "f.tar"}).code, 0);
    std::string archive = bareArchive(readFile(src / "a.kv"));
    archive.resize(archive.size() - 1500);
    writeFile(src / "b.kv", archive);
    RunResult r = runKorvo(src.path(), {"b.kv"});
    EXPECT_EQ(r.code, 1);
    // Bytes decoded from the damaged end may differ before the end is
    // noticed; the entry's line still ends with the truncation.
    const std::size_t end = r.out.find("truncated\n");
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(0, 12), "3000\tf.tar: ");
    EXPECT_EQ(r.out.find('\n', end + 12), r.out.size() - 1) << "only the statistics line follows";
    EXPECT_EQ(r.err, diagnostics(noHashesNotice("b.kv") + "Archive b.kv is truncated: f.tar is incomplete\n"));
}

// A directory among the names stands for the regular files below it, sorted
// by name, recursively, in place of the directory.
TEST(ArchiveLifecycle, DirectoriesAreExpandedInNameOrder) {
    TempDir dir;
    writeFile(dir / "first.tar", "1");
    writeFile(dir / "d" / "c.tar", "c");
    writeFile(dir / "d" / "a" / "y.tar", "y");
    writeFile(dir / "d" / "a" / "x.tar", "x");
    writeFile(dir / "d" / "B.tar", "B");
    writeFile(dir / "d" / "b" / "z.tar", "z");
    fs::create_directory(dir / "d" / "empty");
    fs::create_symlink("c.tar", dir / "d" / "link.tar");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", "first.tar", "d/"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")),
              std::string("korvo -0\r\n1\tfirst.tar\r\n1\td/B.tar\r\n1\td/a/x.tar\r\n1\td/a/y.tar\r\n"
                          "1\td/b/z.tar\r\n1\td/c.tar\r\n\x1A"
                          "\x00" "1\x00" "B\x00" "x\x00" "y\x00" "z\x00" "c",
                          97));
}

TEST(ArchiveLifecycle, ExpandedDirectoryDoesNotStoreTheArchiveBeingWritten) {
    TempDir dir;
    writeFile(dir / "f.tar", "abc");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", "."});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n3\t./f.tar\r\n\x1A\x00" "abc", 26));
}

}  // namespace
}  // namespace korvo::cli
