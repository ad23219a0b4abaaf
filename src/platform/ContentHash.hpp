// ContentHash: the 64-bit content hash of the archive's record (XXH3, 64
// bits, seed 0), the one place that includes the library's header. Bytes
// added one at a time are gathered in a small buffer and hashed in blocks,
// so that a per-byte caller costs a store and a compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvo {

// The hash of `size` bytes at `data`.
std::uint64_t contentHash(const void* data, std::size_t size);

class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void add(std::uint8_t byte) {
        buffer_[used_++] = byte;
        if (used_ == kBlock) drain();
    }
    void update(const void* data, std::size_t size);
    // The hash of every byte added so far (adding may go on).
    std::uint64_t digest();

private:
    static constexpr std::size_t kBlock = 4096;
    void drain();

    struct State;
    std::unique_ptr<State> state_;
    std::size_t used_ = 0;
    std::uint8_t buffer_[kBlock];
};

}  // namespace korvo
