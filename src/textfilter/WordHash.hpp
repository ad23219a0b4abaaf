// WordHash: the hash index from a word's bytes to its word number. A flat
// table of 2^21 slots, three probes per word, no chaining; slot value 0 is
// empty.
#pragma once

#include <cstdint>
#include <vector>

#include "textfilter/WordTable.hpp"

namespace korvo {

class WordHash {
public:
    static constexpr std::uint32_t kSlots = 1u << 21;
    static constexpr std::uint32_t kMask = kSlots - 1;

    // h = h * 23 + b over the unsigned bytes, modulo 2^32.
    static std::uint32_t hash(const std::uint8_t* bytes, int length);
    // The i-th probe slot (i = 0, 1, 2) of a word of `length` bytes.
    static std::uint32_t probe(std::uint32_t h, int length, int i);

    void clear();
    // The word number of the bytes, or 0 on a miss.
    std::int32_t lookup(const WordTable& words, const std::uint8_t* bytes, int length) const;
    // The slot a new word may take, or -1 when the word is already present
    // (duplicate) or all three probes are occupied.
    std::int64_t freeSlotFor(const WordTable& words, const std::uint8_t* bytes, int length) const;
    void set(std::int64_t slot, std::int32_t w) { slots_[static_cast<std::size_t>(slot)] = w; }

private:
    bool sameWord(const WordTable& words, std::int32_t w, const std::uint8_t* bytes, int length) const;
    // Allocated by the first clear() (every load that reads words clears), so a run
    // that never loads a dictionary never holds the 8 MiB.
    std::vector<std::int32_t> slots_;
};

}  // namespace korvo
