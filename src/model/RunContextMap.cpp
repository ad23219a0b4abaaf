/*
 * Finds the run element of a context hash and records which byte followed that context. Groups of
 * eight stay ordered by recent use. An element is filled one byte late: setContext stores the
 * coded byte in the element chosen at the previous byte boundary, then looks up the next.
 */
#include "model/RunContextMap.hpp"

namespace korvo {

RunTable::RunTable(ModelMemory& memory, std::int64_t memoryBytes, std::int64_t inputBytes)
    : elements_(memory, memoryBytes / 4, 64, Paging::HugeForLargeInput) {
    // One lookup a byte; a full pool is left at the next lookup.
    pool_ = BucketPool<kGroupBytes>::forInput(memory, inputBytes, 1, 0, elements_.size() / 8);
}

__attribute__((noinline)) RunElement* RunTable::pooledGroup(std::size_t g) {
    return reinterpret_cast<RunElement*>(
        pooledBucket(pool_, reinterpret_cast<std::uint8_t*>(elements_.data()), static_cast<std::uint32_t>(g / 8)));
}

RunElement* RunTable::lookup(std::uint32_t h) {
    const auto q = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
    const std::size_t g = (h * 8u) & static_cast<std::uint32_t>(elements_.size() - 1);
    RunElement* e = pool_ ? pooledGroup(g) : elements_.data() + g;
    int j = 0;
    for (; j < 8; ++j) {
        // A free slot takes the checksum, so the search stops there.
        if (e[j].count == 0) e[j].checksum = q;
        if (e[j].checksum == q) break;
    }
    if (j == 0) return e;
    RunElement fresh;
    if (j == 8) {
        fresh = RunElement{q, 0, 0};
        // On a miss the lower count of the last two elements is dropped, element 7 on a tie.
        j = e[7].count > e[6].count ? 6 : 7;
    } else {
        fresh = e[j];
    }
    for (int k = j; k > 0; --k) e[k] = e[k - 1];
    e[0] = fresh;
    return e;
}

void RunContextMap::setContext(std::uint32_t h) {
    // This must precede the lookup, which can move elements under current_.
    const int c1 = state_.byteBack(1);
    if (current_->count != 0 && current_->value == c1) {
        if (current_->count != 255) ++current_->count;
    } else {
        current_->count = 1;
        current_->value = static_cast<std::uint8_t>(c1);
    }
    current_ = table_.lookup(h);
}

}  // namespace korvo
