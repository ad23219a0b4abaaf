// BucketPool: where the buckets of a large hashed table (the fixed-size
// groups of bytes a lookup searches) live while the input is small. A small
// input uses few of the table's buckets, but they lie anywhere in it, so
// nearly each one would make a page of its own resident (and cost two page
// faults: the read maps the zero page, the first write faults again). The
// pool keeps them side by side instead, in the order they are first used,
// and finds them through an open-addressing map from bucket number to pool
// slot (the map holds the slot only: the slot's owner names its bucket, in a
// dense array that stays in cache).
//
// When the pool runs out, its owner moves every pooled bucket to its place in
// the table (moveInto) and addresses the table directly from then on: only
// where a bucket lives changes, never what it holds. A new slot is zero, like
// a bucket never used; slot 0 holds bucket 0 from the start.
//
// The pool, its map and the slot owners are created once; claiming a slot
// allocates nothing. They are not booked: the table is, whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "model/ModelArray.hpp"

namespace korvo {

template <int kBucketBytes>
class BucketPool {
public:
    // The slots a pool is given in front of a table of `tableBuckets`
    // buckets, for an input of `inputBytes` bytes that claims at most
    // `perByte` new buckets a byte and whose owner leaves the pool when fewer
    // than `reserve` slots are free; 0 for no pool: the input's size is not
    // known, or the full pool (its buckets, owners and map, up to 20 bytes a
    // slot besides the bucket) would take more than half the table's bytes,
    // about what such an input makes resident of the table itself (and its
    // lookups would pay the map for nothing). The run's forcedPoolBuckets
    // overrides the choice.
    static std::uint32_t capacityFor(const ModelMemory& memory, std::int64_t inputBytes, std::int64_t perByte,
                                     std::int64_t reserve, std::int64_t tableBuckets) {
        const std::int64_t forced = memory.forcedPoolBuckets;
        if (forced != 0) return forced < 0 ? 0 : static_cast<std::uint32_t>(forced > reserve ? forced : reserve + 1);
        if (inputBytes <= 0) return 0;
        const std::int64_t wanted = inputBytes * perByte + reserve + 1;
        return wanted * (kBucketBytes + 20) <= tableBuckets * kBucketBytes / 2 ? static_cast<std::uint32_t>(wanted) : 0;
    }

    // A pool for such an input (see capacityFor), or none.
    static std::unique_ptr<BucketPool> forInput(ModelMemory& memory, std::int64_t inputBytes, std::int64_t perByte,
                                                std::int64_t reserve, std::int64_t tableBuckets) {
        const std::uint32_t capacity = capacityFor(memory, inputBytes, perByte, reserve, tableBuckets);
        if (capacity == 0) return nullptr;
        auto pool = std::make_unique<BucketPool>();
        pool->create(memory, capacity);
        return pool;
    }

    // Room for `capacity` buckets (at least 1: slot 0).
    void create(ModelMemory& memory, std::uint32_t capacity) {
        int bits = 1;
        while ((std::uint64_t{1} << bits) < 2 * std::uint64_t{capacity}) ++bits;
        buckets_.create(memory, std::int64_t{capacity} * kBucketBytes, 64, Paging::Plain, Contents::Zeros, Booking::StandIn);
        owners_.create(memory, capacity, 0, Paging::Plain, Contents::Zeros, Booking::StandIn);
        map_.create(memory, std::int64_t{1} << bits, 0, Paging::Plain, Contents::Zeros, Booking::StandIn);
        mapShift_ = 32 - bits;
        mapMask_ = (std::uint32_t{1} << bits) - 1;
        capacity_ = capacity;
        used_ = 1;
    }

    std::uint8_t* data() { return buckets_.data(); }
    std::uint32_t freeSlots() const { return capacity_ - used_; }

    // The slot of bucket b, claimed when b is new; a slot must be free.
    std::uint32_t slotOf(std::uint32_t b) {
        if (b == 0) return 0;
        std::uint32_t i = (b * 0x9E3779B1u) >> mapShift_;
        for (std::uint32_t s; (s = map_[i]) != 0; i = (i + 1) & mapMask_)
            if (owners_[s] == b) return s;
        const std::uint32_t s = used_++;
        map_[i] = s;
        owners_[s] = b;
        // The slot's page, when new, is first touched by a write: one fault.
        buckets_[std::size_t{s} * kBucketBytes] = 0;
        return s;
    }
    std::uint32_t bucketOf(std::uint32_t slot) const { return owners_[slot]; }
    // Where bucket b lives in the pool, claimed when new; a slot must be free.
    std::uint8_t* bucket(std::uint32_t b) { return buckets_.data() + std::size_t{slotOf(b)} * kBucketBytes; }

    // Copies every pooled bucket to its place in `table`.
    void moveInto(std::uint8_t* table) const {
        for (std::uint32_t s = 0; s < used_; ++s)
            std::memcpy(table + std::size_t{owners_[s]} * kBucketBytes, buckets_.data() + std::size_t{s} * kBucketBytes,
                        kBucketBytes);
    }

private:
    ModelArray<std::uint8_t> buckets_;
    ModelArray<std::uint32_t> owners_;  // bucket number of each slot
    ModelArray<std::uint32_t> map_;     // slots by bucket hash; 0 is free (bucket 0 is never in it)
    int mapShift_ = 32;
    std::uint32_t mapMask_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t used_ = 0;
};

// Bucket b of `table` for an owner whose lookups keep no pointer from one
// lookup to the next: in the pool while it has a free slot; when it has
// none, every pooled bucket moves into the table, the pool is dropped and b
// is found in the table.
template <int kBucketBytes>
std::uint8_t* pooledBucket(std::unique_ptr<BucketPool<kBucketBytes>>& pool, std::uint8_t* table, std::uint32_t b) {
    if (pool->freeSlots() > 0) return pool->bucket(b);
    pool->moveInto(table);
    pool.reset();
    return table + std::size_t{b} * kBucketBytes;
}

}  // namespace korvo
