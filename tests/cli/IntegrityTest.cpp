// The integrity record of a new archive, through the built program: damaged
// copies of an archive (a changed byte anywhere, a cut, bytes appended, a
// changed size or name) never extract or test with exit 0 and never leave
// a wrong file under a stored name; modes and times come back; an archive
// without the record reads as before, with a notice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MadeUpInputs.hpp"
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

struct Input {
    std::string name;
    std::string bytes;
};

std::vector<Input> inputs() {
    std::string raw(2000, '\0');
    std::uint32_t seed = 99;
    for (char& b : raw) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 23);
    }
    return {{"notes.txt", madeUpText(3000)}, {"tool.exe", madeUpExecutable(3000)}, {"data.bin", raw}};
}

// The archive of inputs() at `level`, made in `dir`.
std::string makeArchive(const TempDir& dir, const std::string& level) {
    std::vector<std::string> args{level, "../a.kv"};
    for (const Input& input : inputs()) {
        writeFile(dir / "in" / input.name, input.bytes);
        args.push_back(input.name);
    }
    const RunResult r = runKorvo(dir / "in", args);
    EXPECT_EQ(r.code, 0) << r.err;
    return readFile(dir / "a.kv");
}

std::size_t bodyStart(const std::string& archive) { return archive.find('\x1A') + 1; }

// Where the record begins: its length is in the archive's last four bytes.
std::size_t recordStart(const std::string& archive) { return archive.size() - testing::recordLength(archive); }

void flip(std::string& archive, std::size_t at, int bits) { archive[at] = static_cast<char>(archive[at] ^ bits); }

struct Damage {
    const char* label;
    std::function<void(std::string&)> apply;
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        {"header byte", [](std::string& a) { flip(a, bodyStart(a) - 3, 0x20); }},
        {"a size one less", [](std::string& a) { a[a.find("3000\tnotes") + 3] = '\x2F'; }},
        {"a size one more", [](std::string& a) { a[a.find("2000\tdata") + 3] = '1'; }},
        {"a name changed", [](std::string& a) { a[a.find("data.bin")] = 'D'; }},
        {"type byte", [](std::string& a) { flip(a, bodyStart(a), 0x02); }},
        {"early body byte", [](std::string& a) { flip(a, bodyStart(a) + 3, 0x01); }},
        {"middle body byte", [](std::string& a) { flip(a, (bodyStart(a) + recordStart(a)) / 2, 0x10); }},
        {"last body byte", [](std::string& a) { flip(a, recordStart(a) - 1, 0x01); }},
        {"record's first byte", [](std::string& a) { flip(a, recordStart(a), 0x01); }},
        {"an entry's hash", [](std::string& a) { flip(a, recordStart(a) + 12, 0x80); }},
        {"an entry's time", [](std::string& a) { flip(a, recordStart(a) + 20, 0x01); }},
        {"archive hash", [](std::string& a) { flip(a, a.size() - 6, 0x04); }},
        {"cut by 1", [](std::string& a) { a.resize(a.size() - 1); }},
        {"cut by 3", [](std::string& a) { a.resize(a.size() - 3); }},
        {"cut by 4", [](std::string& a) { a.resize(a.size() - 4); }},
        {"cut by 40", [](std::string& a) { a.resize(a.size() - 40); }},
        {"record cut off", [](std::string& a) { a.resize(recordStart(a)); }},
        {"bytes appended", [](std::string& a) { a += "x\n"; }},
    };
    return all;
}

class DamagedArchive : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedArchive, NeverExtractsOrTestsWithExitZeroNorLeavesAWrongFile) {
    TempDir dir;
    const std::string archive = makeArchive(dir, GetParam());
    ASSERT_EQ(bareArchive(archive).size() + 1 + 28 + 3 * 23, archive.size()) << "one marker byte, 28 + 23 per entry";
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.label);
        std::string damaged = archive;
        damage.apply(damaged);
        ASSERT_NE(damaged, archive);
        writeFile(dir / "d.kv", damaged);
        TempDir out;
        const RunResult x = runKorvo(out.path(), {(dir / "d.kv").string()});
        EXPECT_EQ(x.code, 1) << x.out;
        EXPECT_NE(x.err, "");
        for (const std::string& name : entriesOf(out.path()))
            for (const Input& input : inputs())
                if (input.name == name) {
                    EXPECT_TRUE(readFile(out / name) == input.bytes) << name << " is wrong";
                }
        const RunResult t = runKorvo(dir.path(), {"--test", "d.kv"});
        EXPECT_EQ(t.code, 1) << t.out;
        EXPECT_NE(t.err, "");
    }
    // The intact archive extracts cleanly, without a notice.
    TempDir out;
    const RunResult x = runKorvo(out.path(), {(dir / "a.kv").string()});
    EXPECT_EQ(x.code, 0) << x.err;
    EXPECT_EQ(x.err, "");
    for (const Input& input : inputs()) EXPECT_TRUE(readFile(out / input.name) == input.bytes) << input.name;
}

INSTANTIATE_TEST_SUITE_P(Integrity, DamagedArchive, ::testing::Values("-0", "-1", "-4"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + info.param.substr(1);
                         });

// The messages of a damaged entry and of a damaged archive, for extraction
// and for a comparison with a file that holds the right bytes.
TEST(Integrity, DamagedEntryIsNamedAndLeavesNoFile) {
    TempDir dir;
    std::string archive = makeArchive(dir, "-0");
    // At level 0 the entry's bytes are stored as they are: the last entry
    // (data.bin) ends right before the record.
    flip(archive, recordStart(archive) - 1, 0x01);
    writeFile(dir / "d.kv", archive);
    const std::string name = (dir / "d.kv").string();
    TempDir out;
    RunResult x = runKorvo(out.path(), {name});
    EXPECT_EQ(x.code, 1);
    EXPECT_EQ(x.err, diagnostics(name + ": data.bin: not extracted: damaged (hash mismatch)\nArchive " + name + " is damaged\n"));
    EXPECT_NE(x.out.find("2000\tdata.bin: not extracted: damaged (hash mismatch)\n"), std::string::npos) << x.out;
    EXPECT_FALSE(fs::exists(out / "data.bin"));
    EXPECT_TRUE(readFile(out / "notes.txt") == inputs()[0].bytes);

    // Compared with the right bytes, the entry is still damaged.
    writeFile(out / "data.bin", inputs()[2].bytes);
    RunResult c = runKorvo(out.path(), {name});
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.err, diagnostics(name + ": data.bin: not compared: damaged (hash mismatch)\nArchive " + name + " is damaged\n"));
    EXPECT_NE(c.out.find("3000\tnotes.txt: identical\n"), std::string::npos) << c.out;
}

// Permission bits (less the umask; set-uid, set-gid and sticky never) and
// modification times, to the nanosecond, come back with the files.
TEST(Integrity, ModesAndTimesComeBack) {
    struct File {
        std::string name;
        mode_t mode;
        struct timespec time;
    };
    const File files[] = {
        {"run.sh", 0755, {1234567890, 123456789}},
        {"private.txt", 0600, {987654321, 5}},
        {"setuid.bin", 04775, {0, 0}},
        {"everyone.txt", 0777, {4102444800, 999999999}},  // 2100
    };
    TempDir dir;
    std::vector<std::string> args{"-1", "../a.kv"};
    for (const File& f : files) {
        const fs::path path = dir / "in" / f.name;
        writeFile(path, "contents of " + f.name);
        ASSERT_EQ(::chmod(path.c_str(), f.mode), 0);
        const struct timespec times[2] = {{0, UTIME_NOW}, f.time};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        args.push_back(f.name);
    }
    ASSERT_EQ(runKorvo(dir / "in", args).code, 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    TempDir out;
    const RunResult x = runKorvo(out.path(), {(dir / "a.kv").string()});
    ASSERT_EQ(x.code, 0) << x.err;
    for (const File& f : files) {
        struct stat st {};
        ASSERT_EQ(::stat((out / f.name).c_str(), &st), 0) << f.name;
        EXPECT_EQ(st.st_mode & 07777, f.mode & 0777 & ~mask) << f.name;
        EXPECT_EQ(st.st_mtim.tv_sec, f.time.tv_sec) << f.name;
        EXPECT_EQ(st.st_mtim.tv_nsec, f.time.tv_nsec) << f.name;
    }
}

// A damaged record may hold damaged modes and times: a file whose bytes
// match is still extracted, but gets neither, and the run fails.
TEST(Integrity, DamagedArchiveGivesNoStoredModeOrTime) {
    TempDir dir;
    const fs::path input = dir / "in" / "f.txt";
    writeFile(input, "the bytes are right");
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
    const struct timespec times[2] = {{0, UTIME_NOW}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
    ASSERT_EQ(runKorvo(dir / "in", {"-0", "../a.kv", "f.txt"}).code, 0);
    std::string archive = readFile(dir / "a.kv");
    // The entry's permission bits follow the record's head (8 bytes), its
    // flags and its hash: 0644 becomes 0646, writable by anyone.
    flip(archive, recordStart(archive) + 17, 0x02);
    writeFile(dir / "d.kv", archive);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    TempDir out;
    const RunResult x = runKorvo(out.path(), {(dir / "d.kv").string()});
    EXPECT_EQ(x.code, 1);
    EXPECT_EQ(x.err, diagnostics("Archive " + (dir / "d.kv").string() + " is damaged\n"));
    EXPECT_EQ(readFile(out / "f.txt"), "the bytes are right");
    struct stat st {};
    ASSERT_EQ(::stat((out / "f.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    EXPECT_NE(st.st_mtim.tv_sec, 1000000000);
}

// An archive without the record (made by an earlier version or another
// writer) tests and extracts as before, saying once that it has no hashes.
TEST(Integrity, ArchiveWithoutTheRecordReadsAsBeforeWithANotice) {
    TempDir dir;
    const std::string bare = bareArchive(makeArchive(dir, "-1"));
    writeFile(dir / "b.kv", bare);
    const RunResult t = runKorvo(dir.path(), {"--test", "b.kv"});
    EXPECT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(t.err, diagnostics(noHashesNotice("b.kv")));
    EXPECT_EQ(t.out.substr(0, t.out.find('\n')), "b.kv: 3 files, 8000 bytes, decoded without error");
    TempDir out;
    const RunResult x = runKorvo(out.path(), {(dir / "b.kv").string()});
    EXPECT_EQ(x.code, 0) << x.err;
    EXPECT_EQ(x.err, diagnostics(noHashesNotice((dir / "b.kv").string())));
    for (const Input& input : inputs()) EXPECT_TRUE(readFile(out / input.name) == input.bytes) << input.name;
}

}  // namespace
}  // namespace korvo::cli
