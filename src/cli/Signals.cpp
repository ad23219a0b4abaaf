#include "cli/Signals.hpp"

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/PendingFiles.hpp"

namespace korvo {

namespace {

// The pending archive is one of the pending files a terminating signal
// removes; its path is kept too, for removing it after an error.
PendingFile pendingArchive;
std::string pendingArchivePath;

extern "C" void onTerminatingSignal(int signal) {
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

bool pendingArchiveFits(std::size_t length) { return length < PATH_MAX; }

void setPendingArchive(const std::string& path) {
    if (!pendingArchiveFits(path.size())) return;
    pendingArchive.track(AT_FDCWD, path);
    pendingArchivePath = path;
}

void clearPendingArchive() {
    pendingArchive.forget();
    pendingArchivePath.clear();
}

void removePendingArchive() {
    if (!pendingArchivePath.empty()) ::unlink(pendingArchivePath.c_str());
    clearPendingArchive();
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
