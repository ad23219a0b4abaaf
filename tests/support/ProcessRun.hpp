// A program run as a child process for a test: started at construction in a
// directory of the test's choice, with a given standard input and optional
// resource limits; its standard output and error go to files outside that
// directory, so the test can watch the output while the run goes on. The
// child starts with SIGPIPE and SIGXFSZ at their default actions, whatever
// the test process has set.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace korvo::testing {

struct RunResult {
    std::string out;
    std::string err;
    // The exit status, 128 + the signal number when a signal ended the run,
    // -2 when the run was killed at its deadline, -1 when it could not be
    // waited for.
    int code = -1;
};

struct ProcessOptions {
    std::filesystem::path directory;    // the working directory; empty: the test's own
    std::optional<std::string> input = std::nullopt;  // standard input; absent: /dev/null
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;
};

class ProcessRun {
public:
    // Runs `argv[0]` (a path, not searched on PATH) with `argv`.
    ProcessRun(const std::vector<std::string>& argv, const ProcessOptions& options);
    // A run still going is killed.
    ~ProcessRun();
    ProcessRun(const ProcessRun&) = delete;
    ProcessRun& operator=(const ProcessRun&) = delete;

    // What the run has written to standard output so far.
    std::string outputSoFar() const;
    void signal(int number) const;
    pid_t pid() const { return child_; }
    // Waits for the end of the run; kills it when it has not ended by
    // `deadline`.
    RunResult wait(std::chrono::seconds deadline = std::chrono::seconds(600));

private:
    TempDir io_{"korvo-run"};
    pid_t child_ = -1;
};

// Runs `command` with /bin/sh in `directory` (empty: the test's own), with
// standard input from /dev/null.
RunResult runShell(const std::string& command, const std::filesystem::path& directory = {});

}  // namespace korvo::testing
