// Child processes of the tests: what reaches the child (standard input,
// working directory, limits, signal actions) and what comes back (output,
// exit status, the end of a run that does not end by itself).
#include "support/ProcessRun.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "support/FileContents.hpp"
#include "support/TempDir.hpp"

namespace korvo::testing {
namespace {

using namespace std::chrono_literals;

RunResult runShellWith(const std::string& command, const ProcessOptions& options) {
    return ProcessRun({"/bin/sh", "-c", command}, options).wait();
}

TEST(ProcessRun, PassesInputAndCollectsOutputAndStatus) {
    struct Case {
        const char* label;
        const char* command;
        std::optional<std::string> input;
        std::string out, err;
        int code;
    };
    const Case cases[] = {
        {"streams kept apart", "printf out; printf err >&2", std::nullopt, "out", "err", 0},
        {"exit status", "printf partial; exit 3", std::nullopt, "partial", "", 3},
        {"input given", "cat; cat", std::string("line\n\0byte", 10), std::string("line\n\0byte", 10), "", 0},
        {"empty input", "cat", std::string(), "", "", 0},
        {"no input is /dev/null", "cat; test ! -t 0", std::nullopt, "", "", 0},
        {"ended by a signal", "kill -TERM $$; sleep 5", std::nullopt, "", "", 128 + SIGTERM},
        {"program missing", "", std::nullopt, "", "", 126},
    };
    for (const Case& c : cases) {
        const RunResult r = *c.command ? runShellWith(c.command, ProcessOptions{{}, c.input})
                                       : ProcessRun({"/nonexistent/program"}, ProcessOptions{}).wait();
        EXPECT_EQ(r.out, c.out) << c.label;
        EXPECT_EQ(r.err, c.err) << c.label;
        EXPECT_EQ(r.code, c.code) << c.label;
    }
}

TEST(ProcessRun, RunsInTheDirectoryGiven) {
    TempDir dir;
    const RunResult r = runShell("pwd -P; printf x > here", dir.path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::filesystem::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(readFile(dir / "here"), "x");
}

// The file-size limit ends a writer with SIGXFSZ even when the test process
// ignores the signal, as a run of the command-line program does.
TEST(ProcessRun, ChildStartsWithDefaultSignalActionsAndItsLimits) {
    TempDir dir;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ProcessOptions options{dir.path()};
    options.fileSizeLimit = 1024;
    const RunResult r = ProcessRun({"/bin/dd", "if=/dev/zero", "of=big", "bs=4096", "count=1"}, options).wait();
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(r.code, 128 + SIGXFSZ) << r.err;
    EXPECT_LE(std::filesystem::file_size(dir / "big"), 1024u);
}

TEST(ProcessRun, OutputIsReadableWhileTheRunGoesOnAndTheRunCanBeSignalled) {
    ProcessRun run({"/bin/sh", "-c", "printf early; exec sleep 30"}, ProcessOptions{});
    const auto start = std::chrono::steady_clock::now();
    while (run.outputSoFar().empty() && std::chrono::steady_clock::now() - start < 20s)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(run.outputSoFar(), "early");
    run.signal(SIGINT);
    const RunResult r = run.wait();
    EXPECT_EQ(r.code, 128 + SIGINT);
    EXPECT_EQ(r.out, "early");
}

// A run that does not end is killed, at its deadline or when its object
// goes, instead of holding up the test.
TEST(ProcessRun, RunThatDoesNotEndIsKilled) {
    const auto start = std::chrono::steady_clock::now();
    {
        ProcessRun run({"/bin/sleep", "60"}, ProcessOptions{});
        EXPECT_EQ(run.wait(1s).code, -2);
    }
    { ProcessRun abandoned({"/bin/sleep", "60"}, ProcessOptions{}); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

}  // namespace
}  // namespace korvo::testing
