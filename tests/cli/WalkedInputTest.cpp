// A file found by a directory walk is read only where the walk saw it. The
// swap is made while the body is coded, after the header lists the entry:
// the run is stopped while it codes the large first entry (whose file it
// then holds open, so the next one has not been opened yet), the next
// entry's path is made to lead elsewhere, and the run goes on. The entry
// must hold 0xFF bytes, never what the path now leads to, with a message
// and exit code 1.
#include "cli/CliHelper.hpp"

#include <csignal>
#include <chrono>
#include <functional>
#include <thread>

namespace korvo::cli {
namespace {

using namespace std::chrono_literals;

#ifdef KORVO_SANITIZED
constexpr std::size_t kFirstEntry = 128 * 1024;
#else
constexpr std::size_t kFirstEntry = 512 * 1024;
#endif

// True when the process holds `path` open.
bool holdsOpen(pid_t pid, const fs::path& path) {
    const fs::path wanted = fs::canonical(path);
    std::error_code ec;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (auto it = fs::directory_iterator(fds, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code unreadable;
        if (fs::read_symlink(it->path(), unreadable) == wanted) return true;
    }
    return false;
}

// The state letter of a process ('T' when stopped).
char processState(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

struct SwapCase {
    std::string label;
    std::string entry;  // the second entry, below the walked directory d
    std::function<void(const fs::path& dir)> swap;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.label; }

class SwapDuringTheBody : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapDuringTheBody, LeavesTheEntryUnreadAndFailsTheRun) {
    const SwapCase& c = GetParam();
    TempDir dir;
    TestRandom random(17);
    std::string first(kFirstEntry, '\0');
    for (char& b : first) b = static_cast<char>(random.byte());
    writeFile(dir / "d" / "big", first);
    // Binary, so that it is ordered after the first entry, as given.
    const std::string content("\x01\x02public\x00", 9);
    writeFile(dir / "d" / c.entry, content);
    writeFile(dir / "secret", "SECRET\n");
    writeFile(dir / "outside" / "z", "SECRET\n");

    KorvoProcess run(dir.path(), {"-1", "x.kv", "d"}, "");
    const auto end = std::chrono::steady_clock::now() + 300s;
    while (!bodyBeingWritten(dir.path(), "x.kv") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(::kill(run.pid(), SIGSTOP), 0);
    while (processState(run.pid()) != 'T' && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    const bool codingFirst = holdsOpen(run.pid(), dir / "d" / "big");
    if (codingFirst) c.swap(dir.path());
    ::kill(run.pid(), SIGCONT);
    const RunResult r = run.wait();
    ASSERT_TRUE(codingFirst) << "the run was not stopped while it coded its first entry\n" << r.out;

    const std::string shown = "d/" + c.entry;
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(shown + ": changed while archiving, not archived\n"));
    EXPECT_EQ(r.out.rfind(std::to_string(kFirstEntry) + "\td/big: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n9\t" + shown + ": "), std::string::npos) << r.out;

    // Extraction refuses the entry; a reader that ignores the record gets
    // its padding.
    TempDir out;
    const std::string archive = (dir / "x.kv").string();
    const RunResult extracted = runKorvo(out.path(), {archive});
    EXPECT_EQ(extracted.code, 1);
    EXPECT_EQ(extracted.err, diagnostics(archive + ": " + shown + ": not extracted: changed while archiving\n"));
    EXPECT_FALSE(fs::exists(out / shown));
    EXPECT_TRUE(readFile(out / "d" / "big") == first);
    TempDir bare;
    makeBare(dir / "x.kv");
    EXPECT_EQ(runKorvo(bare.path(), {archive}).code, 0);
    EXPECT_EQ(readFile(bare / shown), std::string(9, '\xFF'));
}

INSTANTIATE_TEST_SUITE_P(
    WalkedInput, SwapDuringTheBody,
    ::testing::Values(SwapCase{"FileSwappedForALink", "z",
                               [](const fs::path& dir) {
                                   fs::remove(dir / "d" / "z");
                                   fs::create_symlink("../secret", dir / "d" / "z");
                               }},
                      SwapCase{"DirectorySwappedForALink", "sub/z",
                               [](const fs::path& dir) {
                                   fs::rename(dir / "d" / "sub", dir / "moved");
                                   fs::create_directory_symlink("../outside", dir / "d" / "sub");
                               }},
                      SwapCase{"FileReplacedByAHardLink", "z",
                               [](const fs::path& dir) {
                                   fs::remove(dir / "d" / "z");
                                   fs::create_hard_link(dir / "secret", dir / "d" / "z");
                               }}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return info.param.label; });

}  // namespace
}  // namespace korvo::cli
