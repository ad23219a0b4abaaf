#include "cli/Signals.hpp"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "platform/PendingFiles.hpp"

namespace korvo {

namespace {

// Static storage: the signal handler reads it.
char pendingArchive[4096];

extern "C" void onTerminatingSignal(int signal) {
    if (pendingArchive[0]) ::unlink(pendingArchive);
    removePendingFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

struct SavedHandler {
    int signal;
    void (*handler)(int);
};
SavedHandler savedHandlers[] = {{SIGINT, SIG_DFL}, {SIGTERM, SIG_DFL}, {SIGHUP, SIG_DFL}, {SIGPIPE, SIG_DFL},
                                {SIGXFSZ, SIG_DFL}};
bool handlersSaved = false;

}  // namespace

bool pendingArchiveFits(std::size_t length) { return length < sizeof pendingArchive; }

void setPendingArchive(const std::string& path) {
    if (!pendingArchiveFits(path.size())) return;
    std::memcpy(pendingArchive, path.c_str(), path.size() + 1);
}

void clearPendingArchive() { pendingArchive[0] = 0; }

void removePendingArchive() {
    if (pendingArchive[0]) ::unlink(pendingArchive);
    pendingArchive[0] = 0;
}

void saveSignalHandlers() {
    if (handlersSaved) return;
    for (SavedHandler& saved : savedHandlers) {
        saved.handler = std::signal(saved.signal, SIG_DFL);
        if (saved.handler == SIG_ERR) saved.handler = SIG_DFL;
        std::signal(saved.signal, saved.handler);
    }
    handlersSaved = true;
}

void restoreSignalHandlers() {
    if (!handlersSaved) return;
    for (const SavedHandler& saved : savedHandlers) std::signal(saved.signal, saved.handler);
    handlersSaved = false;
}

void installSignalHandlers() {
    std::signal(SIGINT, onTerminatingSignal);
    std::signal(SIGTERM, onTerminatingSignal);
    std::signal(SIGHUP, onTerminatingSignal);
    // Standard output closed by its reader (korvo ... | head).
    std::signal(SIGPIPE, onTerminatingSignal);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace korvo
