// DirectProbabilityMap: a small table of 16-bit probabilities indexed by a
// byte-sized context and the bits of the current byte coded so far. Each
// prediction first moves the entry used by the previous prediction toward the
// bit that followed it, then adds the logit of the newly selected entry to the
// mixer. Used by the bitmap model for its pixel-difference predictors.
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/Logistic.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"

namespace korvo {

class DirectProbabilityMap {
public:
    // entries: a power of two of at least 256.
    DirectProbabilityMap(ModelMemory& memory, std::int64_t entries)
        : entries_(memory, entries, 0, Paging::Plain, Contents::SetByOwner), mask_(static_cast<std::uint32_t>(entries - 256)) {
        entries_[0] = 0x8000;
        entries_.repeatPrefix(1);
    }

    // Only the low bits of v that fit the table matter; negative v wraps.
    void setContext(int v) { base_ = (static_cast<std::uint32_t>(v) * 256u) & mask_; }

    // Trains the entry of the previous prediction with lastBit, then adds
    // the prediction of entry base + partialByte.
    void predict(const CodingState& s, Mixer& mixer, int rate) {
        const int p = entries_[index_];
        const int target = (1 << (rate - 1)) + s.lastBit * 65536;
        entries_[index_] = static_cast<std::uint16_t>(p + ((target - p) >> rate));
        index_ = base_ + static_cast<std::uint32_t>(s.partialByte);
        mixer.add(logit(entries_[index_] >> 4));
    }

    int entry(std::uint32_t i) const { return entries_[i]; }
    std::uint32_t index() const { return index_; }

private:
    ModelArray<std::uint16_t> entries_;
    std::uint32_t mask_;
    std::uint32_t base_ = 0;
    std::uint32_t index_ = 0;
};

}  // namespace korvo
