// Byte booking of every model table: what the models hold, counted the same
// way at every level, and the peak of it.
//
// The counters are 64-bit: the tables of the highest levels book more than
// 2 GiB, which a 32-bit counter could not hold.
#pragma once

#include <cstdint>

namespace korvo {

struct MemoryAccount {
    static inline std::int64_t current = 0;
    static inline std::int64_t peak = 0;

    static void book(std::int64_t bytes) {
        current += bytes;
        if (current > peak) peak = current;
    }
    static void release(std::int64_t bytes) { current -= bytes; }
    // Starts a new peak from what is booked now (the fixed tables), so that
    // a run's report does not carry an earlier run's peak in one process.
    static void startRun() { peak = current; }
};

}  // namespace korvo
