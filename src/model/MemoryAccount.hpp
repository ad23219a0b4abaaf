// Byte booking of every model table of one run: what the models hold,
// counted the same way at every level, and the peak of it.
//
// The counters are 64-bit: the tables of the highest levels book more than
// 2 GiB, which a 32-bit counter could not hold.
#pragma once

#include <cstdint>

namespace korvo {

class MemoryAccount {
public:
    void book(std::int64_t bytes) {
        current_ += bytes;
        if (current_ > peak_) peak_ = current_;
    }
    void release(std::int64_t bytes) { current_ -= bytes; }
    std::int64_t current() const { return current_; }
    std::int64_t peak() const { return peak_; }

private:
    std::int64_t current_ = 0;
    std::int64_t peak_ = 0;
};

}  // namespace korvo
