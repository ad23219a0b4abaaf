#include "model/ContextMap.hpp"

#include <cstring>

#include "model/Logistic.hpp"
#include "model/StateTable.hpp"

namespace korvo {

namespace {
constexpr int kChecksumBytes = 14;
constexpr int kRecency = 14;
constexpr int kFirstSlot = 15;
constexpr int kSlotBytes = 7;

inline std::uint16_t checksumAt(const std::uint8_t* bucket, int j) {
    std::uint16_t v;
    std::memcpy(&v, bucket + 2 * j, 2);
    return v;
}
inline void setChecksum(std::uint8_t* bucket, int j, std::uint16_t v) { std::memcpy(bucket + 2 * j, &v, 2); }
}  // namespace

ContextMap::ContextMap(CodingState& state, std::int64_t memoryBytes, int contexts)
    : state_(state),
      buckets_(memoryBytes, 64),
      table_(buckets_.data()),
      bucketMask_(static_cast<std::uint32_t>(memoryBytes / 64 - 1)),
      contexts_(contexts),
      slots_(contexts),
      bases_(contexts),
      hashes_(contexts),
      runs_(contexts),
      stateMaps_(static_cast<std::size_t>(contexts)) {
    static_assert(kChecksumBytes == kRecency);
    for (int i = 0; i < contexts; ++i) {
        slots_[i] = kFirstSlot;
        bases_[i] = kFirstSlot;
        runs_[i] = kFirstSlot + 3;
    }
}

std::uint32_t ContextMap::lookup(std::uint32_t bucketNumber, std::uint32_t checksum) {
    const std::uint32_t start = (bucketNumber & bucketMask_) * 64;
    std::uint8_t* bucket = table_ + start;
    const auto q = static_cast<std::uint16_t>(checksum);
    const int recency = bucket[kRecency];
    const int last = recency & 15;
    if (last < 7 && checksumAt(bucket, last) == q) return start + kFirstSlot + kSlotBytes * last;
    const int before = recency >> 4;
    int candidate = 0;
    int lowest = 65535;
    for (int j = 0; j < 7; ++j) {
        if (checksumAt(bucket, j) == q) {
            bucket[kRecency] = static_cast<std::uint8_t>(((recency << 4) | j) & 255);
            return start + kFirstSlot + kSlotBytes * j;
        }
        if (j == last || j == before) continue;
        int priority = bucket[kFirstSlot + kSlotBytes * j];
        if (priority < lowest) {
            lowest = priority;
            candidate = j;
        }
    }
    bucket[kRecency] = static_cast<std::uint8_t>(0xF0 | candidate);
    setChecksum(bucket, candidate, q);
    std::uint32_t slot = start + kFirstSlot + kSlotBytes * candidate;
    std::memset(table_ + slot, 0, kSlotBytes);
    return slot;
}

int ContextMap::mix(Mixer& mixer) {
    const int y = state_.lastBit;
    const int c0 = state_.partialByte;
    const int p = state_.bitPosition;
    // Everything the loop touches is held in locals: the table's byte stores
    // may alias any member, so members would be reloaded after each store.
    std::uint8_t* const table = table_;
    std::uint32_t* const slots = slots_.data();
    std::uint32_t* const bases = bases_.data();
    std::uint32_t* const runs = runs_.data();
    const std::uint32_t* const hashes = hashes_.data();
    StateMap* const maps = stateMaps_.data();
    const int count = setCount_;
    std::int16_t* in = mixer.nextInputs();
    int seen = 0;
    for (int i = 0; i < count; ++i, in += kInputsPerContext) {
        std::uint32_t slot = slots[i];
        // The state of the bit just coded.
        if (slot != kNone) {
            std::uint8_t* sp = table + slot;
            int s = nextState(*sp, y);
            if (s >= 204) {
                std::uint32_t r = state_.random.next();
                if ((r << ((452 - s) >> 3)) != 0) s -= 4;
            }
            *sp = static_cast<std::uint8_t>(s);
        }

        // The state byte of the coming bit.
        if (p > 1 && table[runs[i]] == 0) {
            slot = kNone;
        } else if (p == 1 || p == 3 || p == 6) {
            slot = bases[i] + 1 + static_cast<std::uint32_t>(c0 & 1);
            if (p == 1) {
                // The lookup at bit 2 goes to bucket hash + c0 * 2 + (next bit):
                // load both candidates while bit 1 is coded.
                const std::uint32_t next = hashes[i] + static_cast<std::uint32_t>(c0) * 2u;
                prefetchBucket(next);
                prefetchBucket(next + 1u);
            }
        } else if (p == 4 || p == 7) {
            slot = bases[i] + 3 + static_cast<std::uint32_t>(c0 & 3);
            if (p == 4) {
                // Likewise for the lookup at bit 5.
                const std::uint32_t next = hashes[i] + static_cast<std::uint32_t>(c0) * 2u;
                prefetchBucket(next);
                prefetchBucket(next + 1u);
            }
        } else {
            const std::uint32_t h = hashes[i];
            slot = lookup(h + static_cast<std::uint32_t>(c0), h >> 16);
            bases[i] = slot;
            if (p == 0) {
                std::uint8_t* fresh = table + slot;
                if (fresh[3] == 2) {
                    // The context has been followed by one byte exactly once:
                    // spell that byte into its slots for bits 5-3 and 2-0.
                    const int b = fresh[4] + 256;
                    std::uint8_t* a = table + lookup(h + static_cast<std::uint32_t>(b >> 6), h >> 16);
                    a[0] = static_cast<std::uint8_t>(1 + ((b >> 5) & 1));
                    a[1 + ((b >> 5) & 1)] = static_cast<std::uint8_t>(1 + ((b >> 4) & 1));
                    a[3 + ((b >> 4) & 3)] = static_cast<std::uint8_t>(1 + ((b >> 3) & 1));
                    a = table + lookup(h + static_cast<std::uint32_t>(b >> 3), h >> 16);
                    a[0] = static_cast<std::uint8_t>(1 + ((b >> 2) & 1));
                    a[1 + ((b >> 2) & 1)] = static_cast<std::uint8_t>(1 + ((b >> 1) & 1));
                    a[3 + ((b >> 1) & 3)] = static_cast<std::uint8_t>(1 + (b & 1));
                    fresh[6] = 0;
                }
                // The run record of the previous byte's context.
                std::uint8_t* run = table + runs[i];
                const int c1 = state_.byteBack(1);
                if (run[0] == 0) {
                    run[0] = 2;
                    run[1] = static_cast<std::uint8_t>(c1);
                } else if (run[1] != c1) {
                    run[0] = 1;
                    run[1] = static_cast<std::uint8_t>(c1);
                } else if (run[0] < 254) {
                    run[0] = static_cast<std::uint8_t>(run[0] + 2);
                }
                runs[i] = slot + 3;
            }
        }
        slots[i] = slot;

        // Run input.
        const std::uint8_t* run = table + runs[i];
        const int n = run[0];
        const int v = run[1];
        if (((v + 256) >> (8 - p)) == c0) {
            int magnitude = scaledLog2(n + 1) << ((n & 1) ? 2 : 3);
            in[0] = static_cast<std::int16_t>(((v >> (7 - p)) & 1) ? magnitude : -magnitude);
        } else {
            in[0] = 0;
        }

        // State inputs.
        const int s = slot != kNone ? table[slot] : 0;
        StateMap& sm = maps[i];
        sm.update(y);
        const int q = sm.predict(s);
        const int st = logit(q) >> 2;
        const int q8 = q >> 4;
        const int z0 = zeroCount(s) == 0;
        const int z1 = oneCount(s) == 0;
        in[1] = static_cast<std::int16_t>(st);
        in[2] = static_cast<std::int16_t>(2 * q8 - 255);
        in[3] = static_cast<std::int16_t>((z0 - z1) * st);
        in[4] = static_cast<std::int16_t>((z0 ? q8 : 0) - (z1 ? 255 - q8 : 0));
        in[5] = static_cast<std::int16_t>((z1 ? q8 : 0) - (z0 ? 255 - q8 : 0));
        if (s > 0) ++seen;
    }
    mixer.added(kInputsPerContext * count);
    if (p == 7) setCount_ = 0;
    return seen;
}

}  // namespace korvo
