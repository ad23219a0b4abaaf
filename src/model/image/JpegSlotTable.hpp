// JpegSlotTable: the JPEG model's hash table of bit histories. A slot is
// 9 bytes, a 16-bit check value and 7 bit-history states that form a binary
// tree over the three code bits following a lookup (offsets 0; 1 and 4;
// 2, 3, 5 and 6). Slots are grouped in buckets of 8, kept in most recently
// used order; a lookup always returns the bucket's first slot.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/ModelArray.hpp"

namespace korvo {

class JpegSlotTable {
public:
    static constexpr int kSlotBytes = 9;
    static constexpr int kBucketSlots = 8;

    // slots: a power of two of at least 8.
    JpegSlotTable(ModelMemory& memory, std::int64_t slots)
        : bytes_(memory, slots * kSlotBytes, 0, Paging::HugeForLargeInput), slotMask_(static_cast<std::uint32_t>(slots - 1)) {}

    // Returns the byte offset of the first state of the slot for h, which is
    // moved (or created) at the front of its bucket.
    std::uint32_t lookup(std::uint32_t h) {
        const auto check = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFFu));
        std::uint8_t* bucket = bytes_.data() + std::size_t((h * 8u) & slotMask_) * kSlotBytes;
        int j = 0;
        for (; j < kBucketSlots; ++j) {
            std::uint8_t* slot = bucket + j * kSlotBytes;
            if (slot[2] == 0) std::memcpy(slot, &check, 2);
            if (checkAt(slot) == check) break;
        }
        if (j == kBucketSlots) {
            const int victim = bucket[6 * kSlotBytes + 2] < bucket[7 * kSlotBytes + 2] ? 6 : 7;
            std::memmove(bucket + kSlotBytes, bucket, std::size_t(victim) * kSlotBytes);
            std::memset(bucket, 0, kSlotBytes);
            std::memcpy(bucket, &check, 2);
        } else if (j > 0) {
            std::uint8_t found[kSlotBytes];
            std::memcpy(found, bucket + j * kSlotBytes, kSlotBytes);
            std::memmove(bucket + kSlotBytes, bucket, std::size_t(j) * kSlotBytes);
            std::memcpy(bucket, found, kSlotBytes);
        }
        return static_cast<std::uint32_t>(bucket - bytes_.data()) + 2;
    }

    std::uint8_t& operator[](std::uint32_t offset) { return bytes_[offset]; }
    std::uint8_t operator[](std::uint32_t offset) const { return bytes_[offset]; }
    std::int64_t slotCount() const { return std::int64_t{slotMask_} + 1; }
    static std::uint16_t checkAt(const std::uint8_t* slot) {
        std::uint16_t v;
        std::memcpy(&v, slot, 2);
        return v;
    }
    const std::uint8_t* data() const { return bytes_.data(); }

private:
    ModelArray<std::uint8_t> bytes_;
    std::uint32_t slotMask_;
};

}  // namespace korvo
