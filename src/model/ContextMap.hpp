// ContextMap: the general engine behind most models. Once per byte a model
// registers K context hashes; for every context and bit the map keeps a
// bit-history state in a hash table of 64-byte buckets (one cache line per
// lookup) plus a record of the byte that last followed the context, and turns
// them into six mixer inputs per context on every bit.
//
// A bucket holds seven 7-byte history slots behind their 16-bit checksums and
// a recency byte. A byte's bits are split into groups 7-6, 5-3 and 2-0, each
// group of a context in its own slot; the slot of bits 7-6 also carries the
// context's run record. New contexts take a slot for bits 5-0 only when they
// recur (the pending update writes those slots then).
//
// For an input much smaller than the table the buckets start in a
// BucketPool, moved into the table when the pool runs low (between bytes,
// so that no slot offset held within a byte goes stale).
#pragma once

#include <cstdint>
#include <memory>
#include "model/BucketPool.hpp"
#include "model/CodingState.hpp"
#include "model/ContextInputs.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"
#include "model/StateMap.hpp"

namespace korvo {

class ContextMap {
public:
    // Mixer inputs per registered context and bit.
    static constexpr int kInputsPerContext = 6;

    // memoryBytes: a power of two of at least 64; K contexts per byte.
    ContextMap(CodingState& state, std::int64_t memoryBytes, int contexts);
    // What such a map books: its buckets with their alignment, a record of
    // 20 bytes per context and a StateMap of 512 bytes each.
    static constexpr std::int64_t bookedBytes(std::int64_t memoryBytes, int contexts) {
        return memoryBytes + 64 + 20 * std::int64_t{contexts} + 512 * std::int64_t{contexts};
    }

    // Only at bit position 0, K times per byte in a fixed order, before mix().
    void setContext(std::uint32_t h) {
        place(setCount_, h);
        ++setCount_;
    }
    // The same for n contexts at once, h[0] first.
    void setContexts(const std::uint32_t* h, int n) {
        const int first = setCount_;
        for (int k = 0; k < n; ++k) place(first + k, h[k]);
        setCount_ = first + n;
    }
    // Once per bit: adds 6 inputs per registered context; returns the number
    // of contexts whose current state is not empty.
    int mix(Mixer& mixer);
    // The same for a model that needs no count (an instruction or two a
    // context fewer).
    void mixInputs(Mixer& mixer);

    // For bit position p and partial byte c0: the sign of the run input of
    // each run byte v at [v] (0 where v disagrees with the bits so far).
    static const std::int8_t* runSigns(int p, int c0);
    // The same in a table of 8 rows of 512 signs (row p: 0, then 2^(7 - p)
    // of -1 and as many of +1 from 256 on, then 0).
    static const std::int8_t* runSignsIn(const std::int8_t* table, int p, int c0) {
        const int lo = (c0 << (8 - p)) - 256;
        return table + 512 * p + 256 - lo;
    }

    static std::uint32_t finalise(std::uint32_t h, std::uint32_t i) {
        std::uint32_t v = h * 987654323u + i;
        v = (v << 16) | (v >> 16);
        return v * 123456791u + i;
    }

    // Inspection, for tests.
    const std::uint8_t* table() const { return table_; }
    int stateMapEntry(int i, int s) const { return stateMapEntries_[std::size_t(i) * 256 + std::size_t(s)]; }
    std::uint32_t bucketCount() const { return bucketMask_ + 1; }
    int setCount() const { return setCount_; }
    std::uint32_t contextHash(int i) const { return perContext_[i].hash; }
    // Offset in table() of the slot found by the last lookup of context i,
    // and of its run record (count, byte).
    std::uint32_t slotBase(int i) const { return perContext_[i].base; }
    std::uint32_t runRecord(int i) const { return perContext_[i].run; }
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // What the bit loops read and write of each context, side by side, so
    // that a loop walks one array.
    struct Tracked {
        std::uint32_t slot;  // state byte the next bit updates, or kNone
        std::uint32_t base;  // slot found by the last lookup
        std::uint32_t run;   // run record of the context of this byte
        std::uint32_t hash;  // finalised context hash of this byte
        std::uint32_t predictedFrom;  // the state its StateMap predicted from last
    };
    std::uint32_t slotPointer(int i) const { return perContext_[i].slot; }

    // Finds or claims the slot for checksum q in bucket b; returns its offset.
    std::uint32_t lookup(std::uint32_t bucket, std::uint32_t checksum);
    // The same, the bucket found in the pool or in the table: the per-bit
    // path chooses once per bit, not per lookup, and passes the table and
    // mask it holds in locals.
    template <bool kPooled>
    std::uint32_t lookupIn(std::uint8_t* table, std::uint32_t mask, std::uint32_t bucket, std::uint32_t checksum);

private:
    // Context i of this byte has hash h.
    void place(int i, std::uint32_t h) {
        const std::uint32_t f = finalise(h, static_cast<std::uint32_t>(i));
        perContext_[i].hash = f;
        // The first lookup of this context, in the next mix(), is at bucket
        // f + 1 (partial byte 1): start loading it now, so that the K misses
        // of a byte overlap instead of following one another.
        prefetchBucket(f + 1u);
    }
    void prefetchBucket(std::uint32_t bucketNumber) const {
        __builtin_prefetch(table_ + static_cast<std::size_t>(bucketNumber & bucketMask_) * 64, 1);
    }
    // Moves the pooled buckets into the table and every slot offset with them.
    void leavePool();
    // A byte's lookups (three per context, two more when a context spells
    // its byte) must all find room: the pool is left at a byte's last bit
    // (which looks nothing up) when fewer slots than this are free.
    std::uint32_t poolReserve() const { return 5u * static_cast<std::uint32_t>(contexts_); }

    CodingState& state_;
    ModelArray<std::uint8_t> buckets_;
    std::uint8_t* table_;
    std::uint32_t bucketMask_;
    int contexts_;
    ModelArray<Tracked> perContext_;
    // The bits of the coming byte that look a slot up (2 and 5; bit 0, which
    // also spells and keeps the run records, apart) and the others, which
    // step inside the slots found.
    template <bool kCount>
    int mixWith(Mixer& mixer);
    template <bool kPooled, bool kCount>
    int mixAtGroupLookup(Mixer& mixer);
    template <bool kPooled, bool kCount>
    int mixAtByteStart(Mixer& mixer);
    template <bool kCount>
    int mixInsideSlots(Mixer& mixer);

    // One StateMap per context, laid end to end: 256 entries of context i
    // from i * 256.
    ModelArray<std::uint16_t> stateMapEntries_;
    const ContextInputTables* inputTables_;
    const std::int8_t* runSignTable_;
    int setCount_ = 0;
    // The buckets while the input is small; none once left. While pooled,
    // table_ is the pool's and the prefetches of buckets by number load
    // addresses that mean nothing (harmless, and only for a small input).
    std::unique_ptr<BucketPool<64>> pool_;
};

}  // namespace korvo
