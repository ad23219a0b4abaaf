// The process's table of pending files: what every run in the process
// registers, and what a terminating signal removes before the process ends.
// A slot is claimed with a compare-exchange, filled, and only then published,
// so runs in several threads claim distinct slots and a signal sees each slot
// either empty or complete; the handler takes a slot before it reads the
// name, so nothing claims it meanwhile.
#pragma once

#include <string>

#include "platform/PendingFiles.hpp"

namespace korvo {

class PendingFileTable final : public PendingFiles {
public:
    int track(int directoryFd, const std::string& leaf) override;
    void forget(int ticket) override;
};

// Removes every published file of the table. Async-signal-safe: atomic
// operations and unlinkat only.
void removePendingFiles();

}  // namespace korvo
