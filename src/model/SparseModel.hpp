// SparseModel: binary data with structure at a stride. Its contexts are
// earlier bytes taken with gaps between them (for example the bytes 1 and 3
// back, skipping byte 2), and each of the last eight bytes alone. Feeds 8 + 8
// contexts through two ContextMaps (96 mixer inputs).
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"

namespace korvo {

class SparseModel {
public:
    static constexpr int kContexts = 8;  // per map
    static constexpr int kInputs = 2 * kContexts * ContextMap::kInputsPerContext;

    explicit SparseModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // At bit position 0, before any model's mix(): registers the byte's
    // contexts, so that their buckets load while the other models register.
    void setContexts();
    // Called once per bit, after setContexts() at bit 0; adds this model's
    // inputs to the mixer.
    void mix(Mixer& mixer) {
        sparseMap1_.mixInputs(mixer);
        sparseMap2_.mixInputs(mixer);
    }

    // Inspection, for tests: the contexts registered at the last byte
    // boundary, map 1 then map 2 (before the maps' finalisation).
    std::uint32_t context(int i) const { return contexts_[i]; }

private:
    CodingState& state_;
    ContextMap sparseMap1_;
    ContextMap sparseMap2_;
    std::uint32_t contexts_[2 * kContexts] = {};
};

}  // namespace korvo
