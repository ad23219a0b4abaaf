/*
 * Runs a program by fork and execv with its standard streams tied to files, so no pipe can fill up
 * and block it. The constructor starts the child, outputSoFar reads the output file at any moment,
 * and wait polls for the end and then collects both files. child_ links them: it is positive while
 * a child may still need reaping, and wait sets it to 0.
 */
#include "support/ProcessRun.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "support/FileContents.hpp"

namespace korvo::testing {

namespace {

// An exit with 3 gives 3; an end by SIGTERM (15) gives 143.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ProcessRun::ProcessRun(const std::vector<std::string>& argv, const ProcessOptions& options) {
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    // execv takes non-const pointers, hence the copy; they point into args, which must not change
    // from here on.
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    const std::string inPath = options.input ? (io_ / "stdin").string() : std::string("/dev/null");
    if (options.input) writeFile(inPath, *options.input);
    const std::string outPath = (io_ / "stdout").string();
    const std::string errPath = (io_ / "stderr").string();
    const std::string directory = options.directory.string();

    std::fflush(nullptr);
    child_ = ::fork();
    if (child_ == 0) {
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Setup failures show only as exit codes: 125 here, 124 for a limit, 126 when execv fails.
        if (in < 0 || out < 0 || err < 0 || (!directory.empty() && ::chdir(directory.c_str()) != 0)) ::_exit(125);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // An ignored signal stays ignored across execv, so the defaults must be restored before
        // it.
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        // A signal whose default action dumps core (SIGQUIT, SIGXCPU) leaves
        // no core file behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (options.fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
        }
        if (options.addressSpaceLimit != RLIM_INFINITY) {
            const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(124);
        }
        ::execv(cargs[0], cargs.data());
        ::_exit(126);
    }
}

ProcessRun::~ProcessRun() {
    // After wait the child is already reaped and its pid may belong to another process, so nothing
    // is killed.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

std::string ProcessRun::outputSoFar() const { return readFile(io_ / "stdout"); }

void ProcessRun::signal(int number) const {
    // kill with 0 would signal the test's own process group, and with -1 every process it may
    // reach.
    if (child_ > 0) ::kill(child_, number);
}

RunResult ProcessRun::wait(std::chrono::seconds deadline) {
    RunResult result;
    if (child_ <= 0) return result;
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Short runs are waited for with short pauses, long ones with longer.
    auto pause = std::chrono::microseconds(200);
    int status = 0;
    for (;;) {
        // With WNOHANG the result is 0 while the child still runs.
        const pid_t done = ::waitpid(child_, &status, WNOHANG);
        if (done == child_) break;
        if (done < 0) {
            child_ = 0;
            return result;
        }
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, &status, 0);
            child_ = 0;
            // Output written before the deadline is not collected in this result.
            result.code = -2;
            return result;
        }
        std::this_thread::sleep_for(pause);
        // Doubles from 200 microseconds up to 25.6 milliseconds, the first value not below 20, and
        // stays there.
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    child_ = 0;
    result.code = exitCode(status);
    result.out = readFile(io_ / "stdout");
    result.err = readFile(io_ / "stderr");
    return result;
}

RunResult runShell(const std::string& command, const std::filesystem::path& directory) {
    ProcessRun run({"/bin/sh", "-c", command}, ProcessOptions{directory, std::nullopt});
    return run.wait();
}

}  // namespace korvo::testing
