#include "platform/PendingFiles.hpp"

#include <climits>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvo {

namespace {

// A handful of slots, filled before they are marked used, so that a signal
// arriving at any moment sees either nothing or a complete name.
struct Slot {
    volatile std::sig_atomic_t used;
    int directoryFd;
    char leaf[PATH_MAX];
};

constexpr int kSlots = 4;
Slot slots[kSlots];

}  // namespace

void PendingFile::track(int directoryFd, const std::string& leaf) {
    forget();
    if (leaf.size() >= sizeof slots[0].leaf) return;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].used) continue;
        slots[i].directoryFd = directoryFd;
        std::memcpy(slots[i].leaf, leaf.c_str(), leaf.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slots[i].used = 1;
        slot_ = i;
        return;
    }
}

void PendingFile::forget() {
    if (slot_ >= 0) slots[slot_].used = 0;
    slot_ = -1;
}

void removePendingFiles() {
    for (Slot& slot : slots) {
        if (slot.used) ::unlinkat(slot.directoryFd, slot.leaf, 0);
        slot.used = 0;
    }
}

}  // namespace korvo
