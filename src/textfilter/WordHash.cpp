// WordHash: hashing, probing and lookup of dictionary words.
#include "textfilter/WordHash.hpp"

#include <algorithm>
#include <cstring>

namespace korvo {

// Finds a dictionary word's number from its bytes by hashing them and trying up to three slots.
// Lookup and insertion walk the same probe sequence, so an empty slot ends both searches. The
// table holds only word numbers; each hit is confirmed against the bytes in the WordTable.
std::uint32_t WordHash::hash(const std::uint8_t* bytes, int length) {
    std::uint32_t h = 0;
    for (int i = 0; i < length; ++i) h = h * 23u + bytes[i];
    return h;
}

std::uint32_t WordHash::probe(std::uint32_t h, int length, int i) {
    const std::uint32_t s0 = h & kMask;
    const std::uint32_t len = static_cast<std::uint32_t>(length);
    if (i == 0) return s0;
    // The step grows with the length: "ab" hashes to 97 * 23 + 98 = 2329, so its slots are 2329,
    // 2403 and 5067.
    if (i == 1) return (s0 + 37u * len) & kMask;
    return (s0 + 1369u * len) & kMask;
}

void WordHash::clear() { slots_.assign(kSlots, 0); }

bool WordHash::sameWord(const WordTable& words, std::int32_t w, const std::uint8_t* bytes, int length) const {
    // The range check comes first because word() and length() index their vectors unchecked.
    if (w <= 0 || w >= words.indexSize()) return false;
    return words.length(w) == length && std::memcmp(words.word(w), bytes, static_cast<std::size_t>(length)) == 0;
}

std::int32_t WordHash::lookup(const WordTable& words, const std::uint8_t* bytes, int length) const {
    if (length <= 0 || length > kMaxWordLength || slots_.empty()) return 0;
    const std::uint32_t h = hash(bytes, length);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t w = slots_[probe(h, length, i)];
        // A new word takes the first empty slot of its sequence, so nothing can lie beyond one.
        if (w == 0) return 0;
        if (sameWord(words, w, bytes, length)) return w;
    }
    return 0;
}

std::int64_t WordHash::freeSlotFor(const WordTable& words, const std::uint8_t* bytes, int length) const {
    if (slots_.empty()) return -1;
    const std::uint32_t h = hash(bytes, length);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t s = probe(h, length, i);
        const std::int32_t w = slots_[s];
        if (w == 0) return s;
        if (sameWord(words, w, bytes, length)) return -1;
    }
    return -1;
}

}  // namespace korvo
