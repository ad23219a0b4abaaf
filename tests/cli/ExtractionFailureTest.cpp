// What extraction does when an entry cannot be what the archive holds: a
// damaged header fails the run before anything is extracted; an entry that
// ends neither extracted nor identical gets one line on standard error and
// fails the run; bytes after the body are reported; control bytes in a
// stored name never reach the terminal raw, and a directory swapped for a
// link meanwhile never leads outside. Archives are made by hand at level 0
// where the test is about the header or the names.
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

struct DamagedHeaderCase {
    std::string label;
    std::string entryLines;  // between the identification line and the 0x1A
    int badLine;
};

void PrintTo(const DamagedHeaderCase& c, std::ostream* os) { *os << c.label; }

class DamagedHeader : public ::testing::TestWithParam<DamagedHeaderCase> {};

TEST_P(DamagedHeader, FailsTheRunBeforeAnythingIsExtracted) {
    TempDir dir;
    // The body holds more than enough bytes for any entry of the cases.
    writeFile(dir / "x.kv", "korvo -0\r\n" + GetParam().entryLines + "\x1A" + std::string(64, '\0'));
    RunResult r = runKorvo(dir.path(), {"x.kv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics("Archive x.kv is damaged: bad entry line " + std::to_string(GetParam().badLine) + "\n"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"x.kv"});
}

INSTANTIATE_TEST_SUITE_P(
    ExtractionFailure, DamagedHeader,
    ::testing::Values(
        DamagedHeaderCase{"NegativeSize", "2\tf\r\n-5\tg\r\n1\th\r\n", 2},
        DamagedHeaderCase{"TwoToTheSixtyThree", "9223372036854775808\tf\r\n", 1},
        DamagedHeaderCase{"TwentyThreeDigits", "2\tf\r\n12345678901234567890123\tg\r\n", 2},
        DamagedHeaderCase{"SizeTwoToTheThirtyOne", "2147483648\tf\r\n", 1},
        DamagedHeaderCase{"TotalTwoToTheThirtyOne", "2147483647\tf\r\n1\tg\r\n", 2},
        DamagedHeaderCase{"NoDigits", "abc\tf\r\n", 1},
        DamagedHeaderCase{"EmptyLine", "2\tf\r\n\r\n", 2},
        DamagedHeaderCase{"NoTab", "2 f\r\n", 1},
        DamagedHeaderCase{"EmptyName", "2\t\r\n", 1},
        // Never split into a hidden second entry.
        DamagedHeaderCase{"LongerThanTheLineLimit", "1\t" + std::string(600, 'n') + "2\tg\r\n", 1},
        DamagedHeaderCase{"CutByTheHeaderEnd", "2\tf\r\n1\tg", 2}),
    [](const ::testing::TestParamInfo<DamagedHeaderCase>& info) { return info.param.label; });

TEST(ExtractionFailure, HeaderWithoutItsEndIsIncompleteWhateverItsLinesHold) {
    TempDir dir;
    writeFile(dir / "x.kv", "korvo -0\r\n-1\tError: over 2 GB\r\n");
    RunResult r = runKorvo(dir.path(), {"x.kv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics("Archive x.kv is incomplete\n"));
}

// Entries that are neither extracted nor compared: the entry's line says
// what became of it, standard error says why, the next entry is still
// extracted and the run fails.
struct RefusedEntryCase {
    std::string label;
    std::string name;
    std::function<void(const fs::path& dir)> prepare;  // what is in the way
    std::string lineEnd;                                // after "5\t<name>: "
    std::string cause;                                  // after "<archive>: <name>: "
};

void PrintTo(const RefusedEntryCase& c, std::ostream* os) { *os << c.label; }

class RefusedEntry : public ::testing::TestWithParam<RefusedEntryCase> {};

TEST_P(RefusedEntry, IsReportedOnceAndFailsTheRun) {
    const RefusedEntryCase& c = GetParam();
    TempDir root;
    const fs::path out = root.sub("out");
    const fs::path archive = root / "a.kv";
    writeFile(archive, levelZeroArchive({{c.name, "entry"}, {"next", "after"}}));
    c.prepare(out);
    RunResult r = runKorvo(out, {archive.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(perFileLines(r.out), "5\t" + c.name + ": " + c.lineEnd + "\n5\tnext: extracted\n");
    EXPECT_EQ(r.err, diagnostics(noHashesNotice(archive.string()) + archive.string() + ": " + c.name + ": " + c.cause + "\n"));
    EXPECT_EQ(readFile(out / "next"), "after");
}

INSTANTIATE_TEST_SUITE_P(
    ExtractionFailure, RefusedEntry,
    ::testing::Values(
        RefusedEntryCase{"ClimbingName", "../up", [](const fs::path&) {}, "skipped",
                         "refusing to write outside the current directory"},
        RefusedEntryCase{"AbsoluteName", "/tmp/korvo-absolute-entry", [](const fs::path&) {}, "skipped",
                         "refusing to write outside the current directory"},
        RefusedEntryCase{"DanglingLinkAtTheName", "f",
                         [](const fs::path& dir) { fs::create_symlink("nowhere", dir / "f"); },
                         "not compared: symbolic link", "not compared: symbolic link"},
        RefusedEntryCase{"LinkToAFileAtTheName", "f",
                         [](const fs::path& dir) {
                             writeFile(dir / "g", "entry");
                             fs::create_symlink("g", dir / "f");
                         },
                         "not compared: symbolic link", "not compared: symbolic link"},
        RefusedEntryCase{"DirectoryAtTheName", "f", [](const fs::path& dir) { fs::create_directory(dir / "f"); },
                         "skipped", "not a regular file"},
        RefusedEntryCase{"ParentIsAFile", "p/f", [](const fs::path& dir) { writeFile(dir / "p", "plain"); },
                         "skipped", std::strerror(ENOTDIR)},
        RefusedEntryCase{"ComponentTooLong", std::string(300, 'n'), [](const fs::path&) {}, "skipped",
                         std::strerror(ENAMETOOLONG)}),
    [](const ::testing::TestParamInfo<RefusedEntryCase>& info) { return info.param.label; });

// Bytes after the body: at level 0 any byte the body leaves; at levels 1..9
// the bytes left unread and those the decoder read where an intact body
// ends (it ends exactly 3 reads past the end of the archive).
struct TrailingCase {
    std::string label;
    std::string level;
    std::string appended;
    int trailing;  // 0: the archive is intact
};

void PrintTo(const TrailingCase& c, std::ostream* os) { *os << c.label; }

class TrailingData : public ::testing::TestWithParam<TrailingCase> {};

TEST_P(TrailingData, IsReportedWithItsLength) {
    const TrailingCase& c = GetParam();
    TempDir src, out;
    TestRandom random(5);
    std::string first(3000, '\0'), last(2000, '\0');
    for (char& b : first) b = static_cast<char>(random.byte() & 0x0F);
    for (char& b : last) b = static_cast<char>(random.byte() & 0x0F);
    writeFile(src / "first", first);
    writeFile(src / "last", last);
    ASSERT_EQ(runKorvo(src.path(), {c.level, "a.kv", "first", "last"}).code, 0);
    const fs::path archive = src / "a.kv";
    // Trailing data is how an archive without the record shows bytes after
    // its body.
    writeFile(archive, bareArchive(readFile(archive)) + c.appended);

    RunResult r = runKorvo(out.path(), {archive.string()});
    EXPECT_EQ(readFile(out / "first"), first);
    if (c.trailing == 0) {
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, diagnostics(noHashesNotice(archive.string())));
        EXPECT_EQ(readFile(out / "last"), last);
        return;
    }
    EXPECT_EQ(r.code, 1);
    const std::string count = std::to_string(c.trailing) + (c.trailing == 1 ? " byte" : " bytes");
    const std::string notice = noHashesNotice(archive.string());
    const std::string archiveLine = "Archive " + archive.string() + " has " + count + " of trailing data\n";
    if (c.level == "-0") {
        // Raw bytes: the last entry is right and extracted.
        EXPECT_EQ(r.err, diagnostics(notice + archiveLine));
        EXPECT_EQ(readFile(out / "last"), last);
    } else {
        // Its last bytes may have been decoded from the trailing bytes.
        EXPECT_EQ(r.err, diagnostics(notice + archive.string() + ": last: not extracted: trailing data after the body\n" +
                             archiveLine));
        EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{"first"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    ExtractionFailure, TrailingData,
    ::testing::Values(TrailingCase{"IntactLevel0", "-0", "", 0}, TrailingCase{"IntactLevel2", "-2", "", 0},
                      TrailingCase{"OneByteLevel0", "-0", std::string(1, '\0'), 1},
                      TrailingCase{"SomeBytesLevel0", "-0", "tail", 4},
                      TrailingCase{"OneByteLevel1", "-1", std::string(1, '\0'), 1},
                      TrailingCase{"PaddingLikeBytesLevel2", "-2", "\xFF\xFF", 2},
                      TrailingCase{"ManyBytesLevel2", "-2", std::string(40, 'z'), 40}),
    [](const ::testing::TestParamInfo<TrailingCase>& info) { return info.param.label; });

// Control bytes of a stored name are shown as octal escapes, a backslash
// doubled, in the entry's line and on standard error; the file on disk
// keeps the stored bytes.
TEST(ExtractionFailure, NamesArePrintedWithTheirControlBytesShown) {
    TempDir root;
    const fs::path out = root.sub("out");
    const fs::path archive = root / "a.kv";
    const std::string name = "a\x1B[2Jb\\c\x7F";
    const std::string shown = "a\\033[2Jb\\\\c\\177";
    writeFile(archive, levelZeroArchive({{name, "12"}, {name, "13"}}));
    RunResult r = runKorvo(out, {archive.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(perFileLines(r.out), "2\t" + shown + ": extracted\n2\t" + shown + ": differ at 1: file=50 archive=51\n");
    EXPECT_EQ(r.err, diagnostics(noHashesNotice(archive.string()) + archive.string() + ": " + shown +
                         ": differ at 1: file=50 archive=51\n"));
    EXPECT_EQ(readFile(out / name), "12");
}

// Another process swaps a parent directory of the stored names for a
// symbolic link to a directory outside, and back, a few hundred times while
// the archive is extracted: every name is resolved from a descriptor one
// component at a time, so nothing is ever written outside, and each entry
// is either extracted below or reported.
// What one extraction under the swaps gave: whether the swaps overlapped it
// enough to test anything (some entries extracted, some refused).
struct RaceOutcome {
    int swaps = 0;
    int extracted = 0;
    bool skipped = false;
};

RaceOutcome extractWhileSwapping(int attempt) {
    RaceOutcome outcome;
    TempDir root;
    const fs::path out = root.sub("out");
    const fs::path outside = root.sub("outside");
    constexpr int kEntries = 2000;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < kEntries; ++i) entries.push_back({"d/sub/f" + std::to_string(i), std::string(64, 'x')});
    const fs::path archive = root / "a.kv";
    writeFile(archive, levelZeroArchive(entries));
    fs::create_directory(out / "d");
    fs::create_directory_symlink(outside, out / "l");
    // One system call swaps the two names, so "d" is always one of them.
    if (::renameat2(AT_FDCWD, (out / "d").c_str(), AT_FDCWD, (out / "l").c_str(), RENAME_EXCHANGE) != 0) {
        outcome.skipped = true;
        return outcome;
    }

    std::atomic<bool> done{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < end) {
            ::renameat2(AT_FDCWD, (out / "d").c_str(), AT_FDCWD, (out / "l").c_str(), RENAME_EXCHANGE);
            ++swaps;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    RunResult r = runKorvo(out, {archive.string()});
    done = true;
    swapper.join();
    outcome.swaps = swaps;

    // Whatever the timing, these hold on every attempt.
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.code << " (attempt " << attempt << ")";
    EXPECT_TRUE(fs::is_empty(outside)) << "a file was written outside (attempt " << attempt << ")";
    // Whichever name the real directory has now, it holds what was extracted.
    const fs::path real = fs::is_symlink(out / "d") ? out / "l" : out / "d";
    if (fs::exists(real / "sub"))
        for (const auto& entry : fs::directory_iterator(real / "sub")) {
            EXPECT_EQ(readFile(entry.path()), std::string(64, 'x')) << entry.path();
            ++outcome.extracted;
        }
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    const auto extractedLines = [&] {
        int n = 0;
        for (std::size_t at = r.out.find("extracted\n"); at != std::string::npos; at = r.out.find("extracted\n", at + 1))
            ++n;
        return n;
    }();
    EXPECT_EQ(outcome.extracted, extractedLines);
    EXPECT_EQ(lines(r.err), kEntries - outcome.extracted + 1)
        << "the notice, then one line for every entry not extracted";
    if (outcome.swaps < 100 || outcome.extracted == 0 || outcome.extracted == kEntries) outcome.skipped = true;
    return outcome;
}

TEST(ExtractionRace, ParentSwappedForALinkNeverLeadsOutside) {
    // A loaded machine may run the swapper too seldom (or too often) for
    // one extraction to meet both names: the attempt is then made again,
    // its outcome still checked.
    RaceOutcome outcome;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        outcome = extractWhileSwapping(attempt);
        if (::testing::Test::HasFailure() || !outcome.skipped) return;
    }
    if (outcome.swaps == 0) GTEST_SKIP() << "no RENAME_EXCHANGE here";
    ADD_FAILURE() << "in 4 attempts the swaps never overlapped an extraction: last " << outcome.swaps << " swaps, "
                  << outcome.extracted << " entries extracted";
}

}  // namespace
}  // namespace korvo::cli
