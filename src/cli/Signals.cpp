#include "cli/Signals.hpp"

#include <csignal>
#include <mutex>
#include <signal.h>

#include "cli/PendingFileTable.hpp"

namespace korvo {

namespace {

// Standard output closed by its reader (korvo ... | head) is SIGPIPE; a CPU
// time limit (ulimit -t) is SIGXCPU.
constexpr int kTerminatingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGALRM,
                                       SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};
constexpr int kTerminatingCount = sizeof kTerminatingSignals / sizeof kTerminatingSignals[0];

extern "C" void onTerminatingSignal(int signal) {
    removePendingFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// What the process had before its first run still going: every terminating
// signal's action and SIGXFSZ's.
struct SavedActions {
    std::mutex lock;
    int runs = 0;
    struct sigaction actions[kTerminatingCount + 1];
};
SavedActions saved;

int savedSignal(int i) { return i < kTerminatingCount ? kTerminatingSignals[i] : SIGXFSZ; }

}  // namespace

void keepSignalHandlers() {
    const std::lock_guard<std::mutex> held(saved.lock);
    if (saved.runs++ > 0) return;
    for (int i = 0; i <= kTerminatingCount; ++i) ::sigaction(savedSignal(i), nullptr, &saved.actions[i]);
}

void giveBackSignalHandlers() {
    const std::lock_guard<std::mutex> held(saved.lock);
    if (saved.runs == 0 || --saved.runs > 0) return;
    for (int i = 0; i <= kTerminatingCount; ++i) ::sigaction(savedSignal(i), &saved.actions[i], nullptr);
}

void installSignalHandlers() {
    for (const int signal : kTerminatingSignals) {
        // A signal ignored from the start (nohup's SIGHUP) stays ignored, and
        // one a host process handles (a fuzzing harness's SIGALRM, a test
        // runner's) keeps its handler: only the default action is replaced.
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL)
            std::signal(signal, onTerminatingSignal);
    }
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace korvo
