// Working on an existing archive: extraction into another directory, the
// comparison outcomes, outputs that cannot be created, names that would
// write outside the current directory, the refusal of an existing archive
// named with files, and the per-file lines off a terminal.
#include <cerrno>
#include <cstring>
#include <functional>

#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

std::string randomText(std::uint32_t seed, std::size_t size) {
    TestRandom random(seed);
    std::string s;
    const char* alphabet = "etaoin shrdlu\n";
    for (std::size_t i = 0; i < size; ++i) s.push_back(alphabet[random.next() % 14]);
    return s;
}

class ExtractCompare : public ::testing::Test {
protected:
    // An archive of f.tar (1000 bytes) and g.tar (500 bytes) at level 2.
    void SetUp() override {
        f_ = randomText(1, 1000);
        g_ = randomText(2, 500);
        writeFile(src_ / "f.tar", f_);
        writeFile(src_ / "g.tar", g_);
        RunResult r = runKorvo(src_.path(), {"-2", "a.kv", "f.tar", "g.tar"});
        ASSERT_EQ(r.code, 0) << r.err;
        archive_ = (src_ / "a.kv").string();
    }
    TempDir src_;
    TempDir out_;
    std::string f_, g_, archive_;
};

TEST_F(ExtractCompare, ExtractsIntoAnotherDirectory) {
    RunResult r = runKorvo(out_.path(), {archive_});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(perFileLines(r.out), "1000\tf.tar: extracted\n500\tg.tar: extracted\n");
    expectStats(r.out, std::to_string(fs::file_size(archive_)) + " -> 1500");
    EXPECT_EQ(readFile(out_ / "f.tar"), f_);
    EXPECT_EQ(readFile(out_ / "g.tar"), g_);
}

// An existing archive is never replaced: named with a level it is refused
// before anything is read or written; a file named after it is a member,
// and one the archive does not store is an error that writes nothing.
TEST_F(ExtractCompare, ExistingArchiveWithALevelIsRefusedAndAFileNamedIsAMember) {
    writeFile(out_ / "other.tar", "other");
    const std::string before = readFile(archive_);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string refusal = archive_ + " exists and is never replaced; give its name alone to extract or compare it\n";
    for (const Case& c : {Case{{"-6", archive_}, refusal}, Case{{"-6", archive_, "other.tar"}, refusal},
                          Case{{archive_, "other.tar"}, "other.tar: not in the archive\n"}}) {
        RunResult r = runKorvo(out_.path(), c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(perFileLines(r.out), "");
        EXPECT_EQ(r.err, diagnostics(c.err));
        EXPECT_EQ(entriesOf(out_.path()), std::vector<std::string>{"other.tar"});
        EXPECT_EQ(readFile(archive_), before);
    }
}

struct CompareCase {
    std::string label;
    std::function<std::string(const std::string&)> existing;  // from the stored content
    std::string result;                                        // the entry's outcome
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.label; }

class CompareOutcome : public ExtractCompare, public ::testing::WithParamInterface<CompareCase> {};

// A file that is not what the archive holds fails the run, with one line on
// standard error.
TEST_P(CompareOutcome, IsReportedAndTheNextEntryStillDecodes) {
    const std::string existing = GetParam().existing(f_);
    writeFile(out_ / "f.tar", existing);
    RunResult r = runKorvo(out_.path(), {archive_});
    std::string expected = GetParam().result;
    const std::size_t at = expected.find("%c");
    if (at != std::string::npos) {
        const std::size_t offset = std::stoul(expected.substr(expected.find("at ") + 3));
        expected.replace(at, 2, std::to_string(static_cast<unsigned char>(f_[offset])));
    }
    const bool identical = expected == "identical\n";
    EXPECT_EQ(r.code, identical ? 0 : 1);
    EXPECT_EQ(r.err, diagnostics(identical ? std::string() : archive_ + ": f.tar: " + expected));
    EXPECT_EQ(perFileLines(r.out), "1000\tf.tar: " + expected + "500\tg.tar: extracted\n");
    EXPECT_EQ(readFile(out_ / "f.tar"), existing) << "an existing file is never written";
    EXPECT_EQ(readFile(out_ / "g.tar"), g_);
}

INSTANTIATE_TEST_SUITE_P(
    ExtractCompare, CompareOutcome,
    ::testing::Values(
        CompareCase{"Identical", [](const std::string& f) { return f; }, "identical\n"},
        CompareCase{"DifferentByte",
                    [](const std::string& f) {
                        std::string s = f;
                        s[10] = 'X';
                        s[20] = 'Y';  // later differences print nothing
                        return s;
                    },
                    "differ at 10: file=88 archive=%c\n"},
        CompareCase{"Longer", [](const std::string& f) { return f + "zz"; }, "file is longer\n"},
        CompareCase{"Shorter", [](const std::string& f) { return f.substr(0, 600); },
                    "differ at 600: file=-1 archive=%c\n"},
        CompareCase{"Empty", [](const std::string&) { return std::string(); }, "differ at 0: file=-1 archive=%c\n"}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return info.param.label; });

TEST_F(ExtractCompare, OutputThatCannotBeCreatedIsSkipped) {
    // A stored name below what is a regular file where it is extracted.
    TempDir src;
    writeFile(src / "f" / "x.tar", f_);
    writeFile(src / "g.tar", g_);
    ASSERT_EQ(runKorvo(src.path(), {"-2", "b.kv", "f/x.tar", "g.tar"}).code, 0);
    writeFile(out_ / "f", "a regular file");
    RunResult r = runKorvo(out_.path(), {(src / "b.kv").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics((src / "b.kv").string() + ": f/x.tar: " + std::strerror(ENOTDIR) + "\n"));
    EXPECT_EQ(perFileLines(r.out), "1000\tf/x.tar: skipped\n500\tg.tar: extracted\n");
    EXPECT_EQ(readFile(out_ / "f"), "a regular file");
    EXPECT_EQ(readFile(out_ / "g.tar"), g_);
}

TEST_F(ExtractCompare, DanglingSymlinkAtTheTargetIsNotFollowed) {
    fs::create_symlink(out_ / "elsewhere" / "target", out_ / "f.tar");
    fs::create_directory(out_ / "elsewhere");
    RunResult r = runKorvo(out_.path(), {archive_});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(archive_ + ": f.tar: not compared: symbolic link\n"));
    EXPECT_EQ(perFileLines(r.out), "1000\tf.tar: not compared: symbolic link\n500\tg.tar: extracted\n");
    EXPECT_FALSE(fs::exists(out_ / "elsewhere" / "target"));
    EXPECT_TRUE(fs::is_symlink(out_ / "f.tar"));
    EXPECT_EQ(readFile(out_ / "g.tar"), g_);
}

TEST(Extract, NameGivenTwiceIsExtractedThenCompared) {
    TempDir src, out;
    writeFile(src / "a.kv", levelZeroArchive({{"f.tar", randomText(3, 300)}, {"f.tar", randomText(3, 300)}}));
    RunResult r = runKorvo(out.path(), {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(perFileLines(r.out), "300\tf.tar: extracted\n300\tf.tar: identical\n");
    EXPECT_EQ(readFile(out / "f.tar"), randomText(3, 300));
}

TEST(Extract, MissingParentDirectoriesAreCreated) {
    TempDir src, out;
    writeFile(src / "d1" / "d2" / "f.tar", "deep");
    ASSERT_EQ(runKorvo(src.path(), {"-1", "a.kv", "d1/d2/f.tar"}).code, 0);
    fs::create_directory(out / "d1");  // one parent already there
    RunResult r = runKorvo(out.path(), {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(perFileLines(r.out), "4\td1/d2/f.tar: extracted\n");
    EXPECT_EQ(readFile(out / "d1" / "d2" / "f.tar"), "deep");
}

// Stored names that would write outside the current directory are refused
// and their entries decoded and discarded; the next entry is still right.
// A name through a symbolic link is not followed, not even to compare.
struct UnsafeCase {
    std::string label;
    // Builds the stored name inside `root` (nothing exists at that name).
    std::function<std::string(const fs::path& root)> storedName;
    bool throughLink = false;
};

void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.label; }

class UnsafeName : public ::testing::TestWithParam<UnsafeCase> {};

TEST_P(UnsafeName, IsRefusedAndSkipped) {
    TempDir root;
    const fs::path src = root.sub("src");
    const fs::path out = root.sub("out");
    const std::string name = GetParam().storedName(root.path());
    writeFile(src / "a.kv", levelZeroArchive({{name, "outside"}, {"ok.tar", "inside"}}));
    fs::create_directory(root / "target");
    fs::create_directory_symlink(root / "target", out / "link");

    RunResult r = runKorvo(out, {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 1);
    const std::string outcome =
        GetParam().throughLink ? "not compared: symbolic link" : "refusing to write outside the current directory";
    EXPECT_EQ(r.err, diagnostics(noHashesNotice((src / "a.kv").string()) + (src / "a.kv").string() + ": " + name + ": " + outcome + "\n"));
    EXPECT_EQ(perFileLines(r.out), "7\t" + name + ": " + (GetParam().throughLink ? outcome + "\n" : "skipped\n") +
                                       "6\tok.tar: extracted\n");
    EXPECT_FALSE(fs::exists(src / name));
    EXPECT_TRUE(fs::is_empty(root / "target"));
    EXPECT_EQ(readFile(out / "ok.tar"), "inside");
}

INSTANTIATE_TEST_SUITE_P(
    Extract, UnsafeName,
    ::testing::Values(
        UnsafeCase{"Absolute", [](const fs::path& root) { return (root / "abs.tar").string(); }},
        UnsafeCase{"ParentComponent", [](const fs::path&) { return std::string("../up.tar"); }},
        UnsafeCase{"InnerParentComponent", [](const fs::path&) { return std::string("d/../../up.tar"); }},
        // Where the archive is extracted "link" is a symbolic link to a directory.
        UnsafeCase{"ThroughSymlink", [](const fs::path&) { return std::string("link/f.tar"); }, true},
        UnsafeCase{"ThroughSymlinkDeeper", [](const fs::path&) { return std::string("link/sub/f.tar"); }, true}),
    [](const ::testing::TestParamInfo<UnsafeCase>& info) { return info.param.label; });

// A stored name outside the current directory is not read either: an
// existing file there is neither compared nor revealed.
TEST(Extract, ExistingFileOutsideIsNotCompared) {
    TempDir root;
    const fs::path src = root.sub("src");
    const fs::path out = root.sub("out");
    const std::string name = (root / "abs.tar").string();
    writeFile(src / "a.kv", levelZeroArchive({{name, "outside"}}));
    writeFile(name, "changed");

    RunResult r = runKorvo(out, {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(noHashesNotice((src / "a.kv").string()) + (src / "a.kv").string() + ": " + name +
                         ": refusing to write outside the current directory\n"));
    EXPECT_EQ(perFileLines(r.out), "7\t" + name + ": skipped\n");
    EXPECT_EQ(readFile(name), "changed");
}

// Standard output that is not a terminal gets no progress display: each
// entry's line is its size, name and result alone, however long the entry.
class NoProgressOffTerminal : public ::testing::TestWithParam<int> {};

TEST_P(NoProgressOffTerminal, LeavesOnlyThePerFileLines) {
    const int size = GetParam();
    TempDir src, out;
    writeFile(src / "f.tar", std::string(static_cast<std::size_t>(size), 'q'));
    RunResult c = runKorvo(src.path(), {"-0", "a.kv", "f.tar"});
    ASSERT_EQ(c.code, 0);
    char growth[32];
    std::snprintf(growth, sizeof growth, " -> %4d\n", size + 1);
    EXPECT_EQ(perFileLines(c.out), std::to_string(size) + "\tf.tar: " + growth);

    RunResult x = runKorvo(out.path(), {(src / "a.kv").string()});
    EXPECT_EQ(perFileLines(x.out), std::to_string(size) + "\tf.tar: extracted\n");
    RunResult k = runKorvo(out.path(), {(src / "a.kv").string()});
    EXPECT_EQ(perFileLines(k.out), std::to_string(size) + "\tf.tar: identical\n");
    RunResult t = runKorvo(out.path(), {"--test", (src / "a.kv").string()});
    EXPECT_EQ(t.out, (src / "a.kv").string() + ": 1 file, " + std::to_string(size) + " bytes, decoded without error\n");
}

INSTANTIATE_TEST_SUITE_P(Extract, NoProgressOffTerminal, ::testing::Values(16385, 200000));

TEST(Extract, CompressLineShowsArchiveGrowthInFourColumns) {
    TempDir src;
    writeFile(src / "a.tar", "");
    writeFile(src / "b.tar", std::string(12345, 'b'));
    RunResult c = runKorvo(src.path(), {"-0", "a.kv", "a.tar", "b.tar"});
    ASSERT_EQ(c.code, 0);
    EXPECT_EQ(perFileLines(c.out), "0\ta.tar:  ->    1\n12345\tb.tar:  -> 12346\n");
    expectStats(c.out, "12345 -> " + std::to_string(fs::file_size(src / "a.kv")));
}

}  // namespace
}  // namespace korvo::cli
