// Runs of korvo on a pseudo-terminal, for what the program does only on a
// terminal: the progress display, the prompt for names.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <poll.h>

#include <chrono>

#include "cli/CliHelper.hpp"

namespace korvo::cli {

struct TerminalSetup {
    // Standard output goes to this file instead of the terminal when given.
    fs::path outputFile;
    // Typed on the terminal once it has shown `prompt`.
    std::string prompt;
    std::string answer;
};

// Runs korvo in `directory` with a pseudo-terminal as its standard input,
// output and error and returns everything the terminal received (as `out`).
inline RunResult runOnTerminal(const fs::path& directory, const std::vector<std::string>& args,
                               const TerminalSetup& setup = {}) {
    std::vector<std::string> argv{KORVO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(nullptr);
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (!setup.outputFile.empty()) {
            const int fd = ::open(setup.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(125);
        }
        if (::chdir(directory.c_str()) != 0) ::_exit(125);
        ::execv(cargs[0], cargs.data());
        ::_exit(126);
    }
    RunResult result;
    if (child < 0) return result;
    bool answered = setup.prompt.empty();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0) continue;
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the child has closed the terminal
        result.out.append(buffer, static_cast<std::size_t>(got));
        if (!answered && result.out.find(setup.prompt) != std::string::npos) {
            answered = ::write(master, setup.answer.data(), setup.answer.size()) ==
                       static_cast<ssize_t>(setup.answer.size());
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace korvo::cli
