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
};

}  // namespace korvo
