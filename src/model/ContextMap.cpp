#include "model/ContextMap.hpp"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/ContextInputs.hpp"
#include "model/Logistic.hpp"

namespace korvo {

namespace {
constexpr int kChecksumBytes = 14;
constexpr int kRecency = 14;
constexpr int kFirstSlot = 15;
constexpr int kSlotBytes = 7;
// The slot of bits 7-6 holds the context's run record (count, byte) from
// this offset on.
constexpr int kRunRecord = 3;
// A run record's count once one byte has followed its context exactly once.
constexpr int kFollowedOnce = 2;

inline std::uint16_t checksumAt(const std::uint8_t* bucket, std::size_t j) {
    std::uint16_t v;
    std::memcpy(&v, bucket + 2 * j, 2);
    return v;
}
inline void setChecksum(std::uint8_t* bucket, std::size_t j, std::uint16_t v) { std::memcpy(bucket + 2 * j, &v, 2); }

// The sign of a run input, for each bit position p and each run byte v: 0
// unless the p bits coded so far equal v's top bits, then +1 if v's next bit
// is 1 and -1 if it is 0. The bytes that agree form one block of 2^(8 - p)
// from lo = (c0 << (8 - p)) - 256 on, its lower half predicting a 0; row p
// holds that block from 256 on among zeros, so that runSigns(p, c0)[v] reads
// the sign of v with one load.
const std::int8_t* runSignTable() {
    static const struct Table {
        std::int8_t values[8][512];
        Table() {
            for (int p = 0; p < 8; ++p) {
                const int width = 256 >> p;
                for (int j = 0; j < 512; ++j) {
                    const int d = j - 256;
                    values[p][j] = static_cast<std::int8_t>(d < 0 || d >= width ? 0 : (d >= width / 2 ? 1 : -1));
                }
            }
        }
    } table;
    return &table.values[0][0];
}

// The rest of a lookup whose slot used last holds another checksum: a slot
// found by its checksum becomes the one used last, else a slot is claimed.
// Returns the slot's offset in the bucket.
__attribute__((always_inline)) inline std::size_t lookupAfterLast(std::uint8_t* const bucket, const std::uint16_t q,
                                                                 const std::uint32_t recency) {
#if defined(__SSE2__)
    // The first slot whose checksum is q, all seven compared at once (the
    // 16 bytes loaded end with the recency byte and a priority, masked off).
    const __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bucket));
    const unsigned hits = static_cast<unsigned>(
                              _mm_movemask_epi8(_mm_cmpeq_epi16(sums, _mm_set1_epi16(static_cast<short>(q))))) &
                          0x3FFFu;
    if (hits != 0) {
        const std::uint32_t j = static_cast<std::uint32_t>(__builtin_ctz(hits)) >> 1;
        bucket[kRecency] = static_cast<std::uint8_t>(((recency << 4) | j) & 255u);
        return kFirstSlot + kSlotBytes * std::size_t{j};
    }
    // The slot to claim: of the five not used last, the one of lowest
    // priority, the first of them on a tie. Lane j holds priority * 8 + j
    // (0x7FFF for a slot left out and for lane 7); the smallest lane wins.
    // Each priority is the high byte of the 16 bits loaded at its slot less 1.
    const auto word = [bucket](int j) {
        std::uint16_t v;
        std::memcpy(&v, bucket + kFirstSlot - 1 + kSlotBytes * j, 2);
        return static_cast<int>(v);
    };
    __m128i keys = _mm_cvtsi32_si128(word(0));
    keys = _mm_insert_epi16(keys, word(1), 1);
    keys = _mm_insert_epi16(keys, word(2), 2);
    keys = _mm_insert_epi16(keys, word(3), 3);
    keys = _mm_insert_epi16(keys, word(4), 4);
    keys = _mm_insert_epi16(keys, word(5), 5);
    keys = _mm_insert_epi16(keys, word(6), 6);
    const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    keys = _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(keys, 8), 3), lanes);
    // The slots used last and before it, both halves of the recency byte
    // taken apart in every lane.
    const __m128i r = _mm_set1_epi16(static_cast<short>(recency));
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(lanes, _mm_and_si128(r, _mm_set1_epi16(15))),
                                                  _mm_cmpeq_epi16(lanes, _mm_srli_epi16(r, 4))),
                                     _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, -1));
    keys = _mm_or_si128(keys, _mm_srli_epi16(out, 1));
    keys = _mm_min_epi16(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(1, 0, 3, 2)));
    keys = _mm_min_epi16(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
    keys = _mm_min_epi16(keys, _mm_shufflelo_epi16(keys, _MM_SHUFFLE(2, 3, 0, 1)));
    const std::uint32_t candidate = static_cast<std::uint32_t>(_mm_cvtsi128_si32(keys)) & 7u;
#else
    const std::uint32_t last = recency & 15u;
    const std::uint32_t before = recency >> 4;
    std::uint32_t candidate = 0;
    int lowest = 65535;
    for (std::uint32_t j = 0; j < 7; ++j) {
        if (checksumAt(bucket, j) == q) {
            bucket[kRecency] = static_cast<std::uint8_t>(((recency << 4) | j) & 255u);
            return kFirstSlot + kSlotBytes * std::size_t{j};
        }
        if (j == last || j == before) continue;
        const int priority = bucket[kFirstSlot + kSlotBytes * j];
        if (priority < lowest) {
            lowest = priority;
            candidate = j;
        }
    }
#endif
    bucket[kRecency] = static_cast<std::uint8_t>(0xF0u | candidate);
    setChecksum(bucket, candidate, q);
    const std::size_t slot = kFirstSlot + kSlotBytes * std::size_t{candidate};
    std::memset(bucket + slot, 0, kSlotBytes);
    return slot;
}

// Finds or claims the slot for checksum q in bucket b (through the pool
// when kPooled); returns its offset in the table.
template <bool kPooled>
__attribute__((always_inline)) inline std::size_t findSlot(std::uint8_t* const table, const std::uint32_t mask,
                                                           BucketPool<64>* const pool, std::uint32_t bucketNumber,
                                                           std::uint32_t checksum) {
    std::uint32_t b = bucketNumber & mask;
    if (kPooled) b = pool->slotOf(b);
    const std::size_t start = std::size_t{b} * 64;
    std::uint8_t* const bucket = table + start;
    const auto q = static_cast<std::uint16_t>(checksum);
    const std::uint32_t recency = bucket[kRecency];
    // The slot used last is the low half of the recency byte, always a slot
    // number (0 in a bucket never used; every store below puts one there),
    // so it is compared without a range check.
    const std::size_t last = recency & 15u;
    if (__builtin_expect(checksumAt(bucket, last) == q, 1)) return start + kFirstSlot + kSlotBytes * last;
    return start + lookupAfterLast(bucket, q, recency);
}
}  // namespace

const std::int8_t* ContextMap::runSigns(int p, int c0) { return runSignsIn(runSignTable(), p, c0); }

ContextMap::ContextMap(CodingState& state, std::int64_t memoryBytes, int contexts)
    : state_(state),
      buckets_(state.memory, memoryBytes, 64, Paging::Plain),
      table_(buckets_.data()),
      bucketMask_(static_cast<std::uint32_t>(memoryBytes / 64 - 1)),
      contexts_(contexts),
      perContext_(state.memory, contexts),
      stateMapEntries_(state.memory, std::int64_t{256} * contexts),
      inputTables_(&contextInputTables()),
      runSignTable_(runSignTable()) {
    static_assert(kChecksumBytes == kRecency);
    for (int i = 0; i < contexts; ++i) {
        perContext_[i] = Tracked{kFirstSlot, kFirstSlot, kFirstSlot + kRunRecord, 0, 0};
        for (int s = 0; s < 256; ++s) stateMapEntries_[std::size_t(i) * 256 + std::size_t(s)] = StateMap::initialEntry(s);
    }
    // A context claims at most three new buckets a byte short of spelling
    // (text claims well under one). An input too large for a pool touches
    // nearly every page of the table, so it gets huge pages.
    const std::int64_t bucketsPerByte = 3 * std::int64_t{contexts};
    pool_ = BucketPool<64>::forInput(state.memory, state.expectedInput(), bucketsPerByte, poolReserve(), bucketMask_ + 1);
    if (pool_) table_ = pool_->data();
    if (TablePaging::hugePagesPayFor(memoryBytes, state.expectedInput() * bucketsPerByte)) buckets_.adviseHugePages();
}

void ContextMap::leavePool() {
    std::uint8_t* const table = buckets_.data();
    pool_->moveInto(table);
    const auto moved = [this](std::uint32_t offset) {
        return pool_->bucketOf(offset / 64) * 64 + offset % 64;
    };
    for (int i = 0; i < contexts_; ++i) {
        Tracked& c = perContext_[i];
        if (c.slot != kNone) c.slot = moved(c.slot);
        c.base = moved(c.base);
        c.run = moved(c.run);
    }
    pool_.reset();
    table_ = table;
}

std::uint32_t ContextMap::lookup(std::uint32_t bucketNumber, std::uint32_t checksum) {
    return pool_ ? lookupIn<true>(table_, bucketMask_, bucketNumber, checksum)
                 : lookupIn<false>(table_, bucketMask_, bucketNumber, checksum);
}

template <bool kPooled>
__attribute__((always_inline)) inline std::uint32_t ContextMap::lookupIn(std::uint8_t* const table, const std::uint32_t mask,
                                                                         std::uint32_t bucketNumber, std::uint32_t checksum) {
    return static_cast<std::uint32_t>(findSlot<kPooled>(table, mask, pool_.get(), bucketNumber, checksum));
}

template <bool kCount>
int ContextMap::mixWith(Mixer& mixer) {
    const int p = state_.bitPosition;
    int seen;
    if (p == 0 || p == 2 || p == 5) {
        if (p == 0) {
            seen = pool_ ? mixAtByteStart<true, kCount>(mixer) : mixAtByteStart<false, kCount>(mixer);
        } else {
            seen = pool_ ? mixAtGroupLookup<true, kCount>(mixer) : mixAtGroupLookup<false, kCount>(mixer);
        }
    } else {
        // Bit 7 looks nothing up: the pool can be left before it.
        if (p == 7 && pool_ && pool_->freeSlots() < poolReserve()) leavePool();
        seen = mixInsideSlots<kCount>(mixer);
    }
    mixer.added(kInputsPerContext * setCount_);
    if (p == 7) setCount_ = 0;
    return seen;
}

int ContextMap::mix(Mixer& mixer) { return mixWith<true>(mixer); }
void ContextMap::mixInputs(Mixer& mixer) { mixWith<false>(mixer); }

namespace {

// The state byte of the bit just coded moves on (the next state of s at
// next[s], a column of the inputs' tables' nextState); a state of 204 or
// more is cut back by 4 unless the run's generator draws a word whose top
// bits (8 + (s - 204) / 8 of them) are all zero.
inline void updateState(std::uint8_t* sp, const std::uint8_t* next, LaggedRandom& random) {
    int s = next[*sp];
    if (s >= 204) {
        const std::uint32_t r = random.next();
        if ((r << ((452 - s) >> 3)) != 0) s -= 4;
    }
    *sp = static_cast<std::uint8_t>(s);
}

// The inputs of one context: first the run input (the byte that last
// followed the context, if the bits so far agree with it, and how often it
// repeated), then the five of its state and the StateMap's probability, at
// offset (inputOffset) in the row of the state's kind.
// signs: ContextMap::runSigns of this bit, looked up rather than branched on
// (whether the bits agree is the data's choice, often mispredicted).
inline void writeInputs(std::int16_t* in, const std::uint8_t* run, const std::int8_t* signs,
                        const ContextInputTables& tables, std::size_t s, std::uint32_t offset) {
    const int n = run[0];
    const int v = run[1];
    contextInputs(tables, in, signs[v] * tables.runMagnitude[n], s, offset);
}

// The StateMap of one context learns the bit y for the state it predicted
// from last, then predicts from state s: returns the inputs' offset of its
// probability (inputOffset).
inline std::uint32_t stateMapStep(std::uint16_t* entries, std::uint32_t& context, int y, std::size_t s) {
    entries[context] = StateMap::learned(entries[context], y);
    context = static_cast<std::uint32_t>(s);
    return inputOffset(entries[s]);
}

// The walk of bits 1, 3, 4, 6 and 7 over every context, with the bit just
// coded and what the bit position decides fixed at compile time: whether a
// context whose run count is 0 stops (from bit 2 on), and whether both
// candidate buckets of the next lookup are loaded (bits 1 and 4); the bit
// fixes the column of next states (at a constant offset in the inputs'
// tables) and the StateMap's step, so that neither takes a register.
// Everything the loop touches is passed in by value: the table's byte
// stores may alias any member, so members would be reloaded after each
// store.
struct InsideWalk {
    std::uint8_t* table;
    std::uint32_t bucketMask;
    ContextMap::Tracked* tracked;
    std::uint16_t* entries;
    const ContextInputTables* inputTables;
    const std::int8_t* signs;
    std::int16_t* in;
    int count;
    int c0;
    std::uint32_t offset;
};

template <int kBit, bool kEmptyRunsStop, bool kPrefetchNext, bool kCount>
int walkInsideSlots(const InsideWalk w, LaggedRandom& random) {
    std::int16_t* in = w.in;
    int seen = 0;
    for (int i = 0; i < w.count; ++i, in += ContextMap::kInputsPerContext) {
        ContextMap::Tracked& c = w.tracked[i];
        std::uint32_t slot = c.slot;
        if (slot != ContextMap::kNone) updateState(w.table + slot, w.inputTables->nextState[kBit], random);
        const std::uint8_t* run = w.table + c.run;
        if (kPrefetchNext) {
            // The lookups at bits 2 and 5 go to bucket hash + c0 * 2 + (next
            // bit): load both candidates while this bit is coded. The second
            // is the line after the first unless the first is the table's
            // last bucket (then the line loaded is the one past the table,
            // which only leaves bucket 0 unloaded).
            const std::uint8_t* first =
                w.table + static_cast<std::size_t>((c.hash + static_cast<std::uint32_t>(w.c0) * 2u) & w.bucketMask) * 64;
            __builtin_prefetch(first, 1);
            __builtin_prefetch(first + 64, 1);
        }
        const auto inputs = [&](std::size_t s) {
            const std::uint32_t inputsAt = stateMapStep(w.entries + std::size_t(i) * 256, c.predictedFrom, kBit, s);
            writeInputs(in, run, w.signs, *w.inputTables, s, inputsAt);
            if (kCount) seen += s != 0;
        };
        // A slot found is never kNone: the state is read without asking, and
        // a context without one has the empty state.
        if (kEmptyRunsStop && run[0] == 0) {
            c.slot = ContextMap::kNone;
            inputs(0);
        } else {
            slot = c.base + w.offset;
            c.slot = slot;
            inputs(w.table[slot]);
        }
    }
    return seen;
}

// What spelling a group of three bits t (its first bit the highest) writes
// into the group's slot a: a[0] = 1 + t2, a[1 + t2] = 1 + t1 and
// a[3 + (t >> 1)] = 1 + t0, the other bytes kept. As eight bytes from a - 1
// (within the bucket for every slot: the byte before slot 0 is the recency
// byte), one mask and one or per group.
struct SpelledGroup {
    std::uint8_t keep[8];
    std::uint8_t value[8];
};
constexpr auto kSpelledGroups = [] {
    std::array<SpelledGroup, 8> g{};
    for (int t = 0; t < 8; ++t) {
        SpelledGroup& e = g[static_cast<std::size_t>(t)];
        for (int k = 0; k < 8; ++k) e.keep[k] = 0xFF;
        const int at[3] = {0, 1 + (t >> 2), 3 + (t >> 1)};
        const int bit[3] = {(t >> 2) & 1, (t >> 1) & 1, t & 1};
        for (int j = 0; j < 3; ++j) {
            e.keep[1 + at[j]] = 0;
            e.value[1 + at[j]] = static_cast<std::uint8_t>(1 + bit[j]);
        }
    }
    return g;
}();

// The run input's signs at bit 0 (runSigns(0, 1)): every byte agrees with
// no bits, its top bit predicted. A constant table, so that the loop holds
// no pointer to it.
constexpr auto kByteStartSigns = [] {
    std::array<std::int8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<std::int8_t>(v >= 128 ? 1 : -1);
    return t;
}();

inline void spellGroup(std::uint8_t* a, std::uint32_t t) {
    const SpelledGroup& e = kSpelledGroups[t];
    std::uint64_t w, keep, value;
    std::memcpy(&w, a - 1, 8);
    std::memcpy(&keep, e.keep, 8);
    std::memcpy(&value, e.value, 8);
    w = (w & keep) | value;
    std::memcpy(a - 1, &w, 8);
}

// The lookups of bits 2 and 5 over every context, given what they touch
// like the walk (its offset unused) and the pool the buckets live in while
// pooled: a context never followed by a byte (its run count is 0) looks
// nothing up and has no slot; the others find or claim the slot of their
// bit group in bucket hash + c0.
template <int kBit, bool kPooled, bool kCount>
int lookupGroups(const InsideWalk w, BucketPool<64>* const pool, LaggedRandom& random) {
    std::int16_t* in = w.in;
    int seen = 0;
    for (int i = 0; i < w.count; ++i, in += ContextMap::kInputsPerContext) {
        ContextMap::Tracked& c = w.tracked[i];
        const std::uint32_t slot = c.slot;
        if (slot != ContextMap::kNone) updateState(w.table + slot, w.inputTables->nextState[kBit], random);
        const std::uint8_t* run = w.table + c.run;
        const auto inputs = [&](std::size_t s) {
            const std::uint32_t inputsAt = stateMapStep(w.entries + std::size_t(i) * 256, c.predictedFrom, kBit, s);
            writeInputs(in, run, w.signs, *w.inputTables, s, inputsAt);
            if (kCount) seen += s != 0;
        };
        // As in the walk, each path makes its inputs: a context without a
        // slot has the empty state.
        if (run[0] == 0) {
            c.slot = ContextMap::kNone;
            inputs(0);
        } else {
            const std::uint32_t h = c.hash;
            const std::size_t found =
                findSlot<kPooled>(w.table, w.bucketMask, pool, h + static_cast<std::uint32_t>(w.c0), h >> 16);
            c.base = static_cast<std::uint32_t>(found);
            c.slot = static_cast<std::uint32_t>(found);
            inputs(w.table[found]);
        }
    }
    return seen;
}

}  // namespace

// Bits 1, 3, 4, 6 and 7: each context's slot is the next state inside the
// slot its last lookup found, unless the context has never been followed by
// a byte (its run count is 0), from bit 2 on.
template <bool kCount>
int ContextMap::mixInsideSlots(Mixer& mixer) {
    const int c0 = state_.partialByte;
    const int p = state_.bitPosition;
    const std::uint32_t offset = (p == 1 || p == 3 || p == 6) ? 1u + static_cast<std::uint32_t>(c0 & 1)
                                                              : 3u + static_cast<std::uint32_t>(c0 & 3);
    const InsideWalk walk{table_,
                          bucketMask_,
                          perContext_.data(),
                          stateMapEntries_.data(),
                          inputTables_,
                          runSignsIn(runSignTable_, p, c0),
                          mixer.nextInputs(),
                          setCount_,
                          c0,
                          offset};
    LaggedRandom& random = state_.random;
    if (state_.lastBit != 0) {
        if (p == 1) return walkInsideSlots<1, false, true, kCount>(walk, random);
        if (p == 4) return walkInsideSlots<1, true, true, kCount>(walk, random);
        return walkInsideSlots<1, true, false, kCount>(walk, random);
    }
    if (p == 1) return walkInsideSlots<0, false, true, kCount>(walk, random);
    if (p == 4) return walkInsideSlots<0, true, true, kCount>(walk, random);
    return walkInsideSlots<0, true, false, kCount>(walk, random);
}

// Bits 2 and 5: every context that has been followed by a byte looks up the
// slot of its next bit group.
template <bool kPooled, bool kCount>
int ContextMap::mixAtGroupLookup(Mixer& mixer) {
    const int c0 = state_.partialByte;
    const InsideWalk walk{.table = table_,
                          .bucketMask = bucketMask_,
                          .tracked = perContext_.data(),
                          .entries = stateMapEntries_.data(),
                          .inputTables = inputTables_,
                          .signs = runSignsIn(runSignTable_, state_.bitPosition, c0),
                          .in = mixer.nextInputs(),
                          .count = setCount_,
                          .c0 = c0,
                          .offset = 0};
    return state_.lastBit != 0 ? lookupGroups<1, kPooled, kCount>(walk, pool_.get(), state_.random)
                               : lookupGroups<0, kPooled, kCount>(walk, pool_.get(), state_.random);
}

// Bit 0: every context looks up the slot of bits 7-6 (partial byte 1); a
// context followed by one byte exactly once before spells that byte into the
// slots of bits 5-0, and the run record of the previous byte's context
// learns the byte just completed. The slot found is never kNone.
template <bool kPooled, bool kCount>
int ContextMap::mixAtByteStart(Mixer& mixer) {
    const int y = state_.lastBit;
    std::uint8_t* const table = table_;
    const std::uint32_t bucketMask = bucketMask_;
    Tracked* const tracked = perContext_.data();
    std::uint16_t* const entries = stateMapEntries_.data();
    const ContextInputTables& inputTables = *inputTables_;
    LaggedRandom& random = state_.random;
    const int count = setCount_;
    const std::uint8_t* const next = inputTables.nextState[y];
    const auto c1 = static_cast<std::uint8_t>(state_.lastBytes);
    std::int16_t* in = mixer.nextInputs();
    int seen = 0;
    for (int i = 0; i < count; ++i, in += kInputsPerContext) {
        Tracked& c = tracked[i];
        if (c.slot != kNone) updateState(table + c.slot, next, random);

        const std::uint32_t h = c.hash;
        const std::uint32_t slot = lookupIn<kPooled>(table, bucketMask, h + 1u, h >> 16);
        std::uint8_t* const fresh = table + slot;
        if (fresh[kRunRecord] == kFollowedOnce) {
            // The context has been followed by one byte exactly once: spell
            // that byte into its slots for bits 5-3 and 2-0.
            const std::uint32_t b = fresh[kRunRecord + 1] + 256u;
            spellGroup(table + lookupIn<kPooled>(table, bucketMask, h + (b >> 6), h >> 16), (b >> 3) & 7u);
            spellGroup(table + lookupIn<kPooled>(table, bucketMask, h + (b >> 3), h >> 16), b & 7u);
            fresh[kSlotBytes - 1] = 0;
        }
        // The run record of the previous byte's context.
        std::uint8_t* const run = table + c.run;
        if (run[0] == 0) {
            run[0] = kFollowedOnce;
            run[1] = c1;
        } else if (run[1] != c1) {
            run[0] = 1;
            run[1] = c1;
        } else if (run[0] < 254) {
            run[0] = static_cast<std::uint8_t>(run[0] + 2);
        }
        c.base = slot;
        c.run = slot + kRunRecord;
        c.slot = slot;

        const std::size_t s = fresh[0];
        const std::uint32_t inputsAt = stateMapStep(entries + std::size_t(i) * 256, c.predictedFrom, y, s);
        writeInputs(in, fresh + kRunRecord, kByteStartSigns.data(), inputTables, s, inputsAt);
        if (kCount) seen += s != 0;
    }
    return seen;
}

}  // namespace korvo
