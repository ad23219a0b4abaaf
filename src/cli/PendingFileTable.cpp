#include "cli/PendingFileTable.hpp"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvo {

namespace {

// A slot's state: its phase in the low two bits, above them the generation,
// which advances every time the slot is freed, so that a ticket of an
// earlier generation (a file the handler has already removed, its slot
// claimed since by another run) never frees the slot again.
enum Phase : std::uint32_t {
    kFree,
    kFilling,    // claimed by a run, its name being written
    kPublished,  // a complete name a signal removes
    kRemoving,   // taken by the signal handler
};
constexpr std::uint32_t kPhaseMask = 3;
constexpr std::uint32_t kGenerationStep = 4;
constexpr int kSlotBits = 4;
constexpr int kSlots = 1 << kSlotBits;  // two files a run (archive, entry) for several runs at once
constexpr std::uint32_t kTicketGenerations = (std::uint32_t{1} << (31 - kSlotBits)) - 1;

struct Slot {
    std::atomic<std::uint32_t> state{kFree};
    int directoryFd = AT_FDCWD;
    char leaf[PATH_MAX] = {};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the signal handler reads the slots");

Slot slots[kSlots];

std::uint32_t phase(std::uint32_t state) { return state & kPhaseMask; }
std::uint32_t generation(std::uint32_t state) { return state / kGenerationStep; }
std::uint32_t freed(std::uint32_t state) { return (state & ~kPhaseMask) + kGenerationStep; }

}  // namespace

int PendingFileTable::track(int directoryFd, const std::string& leaf) {
    if (leaf.size() >= sizeof slots[0].leaf) return -1;
    for (int i = 0; i < kSlots; ++i) {
        std::uint32_t state = slots[i].state.load(std::memory_order_relaxed);
        if (phase(state) != kFree) continue;
        const std::uint32_t filling = (state & ~kPhaseMask) | kFilling;
        if (!slots[i].state.compare_exchange_strong(state, filling, std::memory_order_acquire)) continue;
        slots[i].directoryFd = directoryFd;
        std::memcpy(slots[i].leaf, leaf.c_str(), leaf.size() + 1);
        slots[i].state.store((state & ~kPhaseMask) | kPublished, std::memory_order_release);
        return static_cast<int>(((generation(state) & kTicketGenerations) << kSlotBits) | static_cast<std::uint32_t>(i));
    }
    return -1;
}

void PendingFileTable::forget(int ticket) {
    if (ticket < 0) return;
    Slot& slot = slots[static_cast<std::uint32_t>(ticket) & (kSlots - 1)];
    const std::uint32_t ticketGeneration = static_cast<std::uint32_t>(ticket) >> kSlotBits;
    std::uint32_t state = slot.state.load(std::memory_order_relaxed);
    // Only the registration the ticket was given for, and only while no
    // handler is removing it.
    if (phase(state) != kPublished || (generation(state) & kTicketGenerations) != ticketGeneration) return;
    slot.state.compare_exchange_strong(state, freed(state), std::memory_order_release);
}

void removePendingFiles() {
    for (Slot& slot : slots) {
        std::uint32_t state = slot.state.load(std::memory_order_acquire);
        if (phase(state) != kPublished) continue;
        if (!slot.state.compare_exchange_strong(state, (state & ~kPhaseMask) | kRemoving, std::memory_order_acquire))
            continue;
        ::unlinkat(slot.directoryFd, slot.leaf, 0);
        slot.state.store(freed(state), std::memory_order_release);
    }
}

}  // namespace korvo
