// The progress display: only on a terminal (a pseudo-terminal here), in place
// at the end of the entry's line, silenced by --quiet; and the field it
// draws.
#include <pty.h>
#include <poll.h>

#include <chrono>
#include <regex>

#include "cli/CliHelper.hpp"
#include "cli/ProgressDisplay.hpp"

namespace korvo::cli {
namespace {

// Runs korvo in `directory` with a pseudo-terminal as its standard output
// and returns everything the terminal received.
RunResult runOnTerminal(const fs::path& directory, const std::vector<std::string>& args) {
    std::vector<std::string> argv{KORVO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(nullptr);
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(125);
        ::execv(cargs[0], cargs.data());
        ::_exit(126);
    }
    RunResult result;
    if (child < 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0) continue;
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the child has closed the terminal
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Text of a few hundred kilobytes: long enough at -3 for several redraws.
std::string longText() {
    std::string text;
    TestRandom random(3);
    const char* words[] = {"the ", "archive ", "of ", "every ", "file ", "stored ", "here\n"};
    while (text.size() < 600000) text += words[random.next() % 7];
    return text;
}

const std::string kBackspaces(11, '\b');

TEST(ProgressDisplay, ShowsPercentageInPlaceOnATerminal) {
    TempDir dir;
    writeFile(dir / "f.tar", longText());
    RunResult c = runOnTerminal(dir.path(), {"-3", "a.kv", "f.tar"});
    ASSERT_EQ(c.code, 0) << c.out;
    // The entry's line starts, then fields of eleven characters, each drawn
    // over the last, then the result over the last field.
    const std::regex line("600[0-9]{3}\tf\\.tar: (-> [0-9]+ \\(text\\) )?(( {0,2}[0-9]{1,3}%( ~[ 0-9]{2}:[0-9]{2}| {7})"
                          "\b{11})+) -> +[0-9]+ +\r\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(c.out, match, line)) << c.out;

    RunResult t = runOnTerminal(dir.path(), {"--test", "a.kv"});
    EXPECT_EQ(t.code, 0);
    EXPECT_NE(t.out.find("%"), std::string::npos) << t.out;
    // The last field is blanked before the result.
    EXPECT_NE(t.out.find(std::string(11, ' ') + kBackspaces + "a.kv: 1 files, "), std::string::npos) << t.out;
}

TEST(ProgressDisplay, QuietLeavesTheTerminalEmpty) {
    TempDir dir;
    writeFile(dir / "f.tar", longText());
    RunResult c = runOnTerminal(dir.path(), {"--quiet", "-3", "a.kv", "f.tar"});
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.out, "");
    TempDir out;
    RunResult x = runOnTerminal(out.path(), {"--quiet", (dir / "a.kv").string()});
    EXPECT_EQ(x.code, 0);
    EXPECT_EQ(x.out, "");
    EXPECT_EQ(readFile(out / "f.tar"), readFile(dir / "f.tar"));
}

TEST(ProgressDisplay, FieldHoldsPercentageAndTimeLeftInElevenColumns) {
    struct Case {
        std::int64_t done, total, elapsedMs;
        const char* field;
    };
    const Case cases[] = {
        {0, 1000, 0, "  0%       "},         {500, 1000, 999, " 50%       "},
        {500, 1000, 2000, " 50% ~ 0:02"},     {250, 1000, 60000, " 25% ~ 3:00"},
        {1, 1000, 3600000, "  0% ~999h "},     {1000, 1000, 5000, "100% ~ 0:00"},
        {2000, 1000, 5000, "100% ~ 0:00"},    {10, 0, 5000, "  0%       "},
        {1, 100, 6000000, "  1% ~165h "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressDisplay::field(c.done, c.total, c.elapsedMs), c.field) << c.done << "/" << c.total;
    }
}

}  // namespace
}  // namespace korvo::cli
