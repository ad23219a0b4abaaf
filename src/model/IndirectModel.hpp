// IndirectModel: data whose next byte is told by what followed earlier
// occurrences of the last byte or the last two bytes. It keeps, per byte
// value, the last four bytes that followed it and, per pair of byte values,
// the last two, and uses them as contexts. Feeds 5 contexts through one
// ContextMap (30 mixer inputs).
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"

namespace korvo {

class IndirectModel {
public:
    static constexpr int kContexts = 5;
    static constexpr int kInputs = kContexts * ContextMap::kInputsPerContext;

    explicit IndirectModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // At bit position 0, before any model's mix(): registers the byte's
    // contexts, so that their buckets load while the other models register.
    void setContexts();
    // Called once per bit, after setContexts() at bit 0; adds this model's
    // inputs to the mixer.
    void mix(Mixer& mixer) { indirectMap_.mixInputs(mixer); }

    // Inspection, for tests.
    std::uint32_t follow1(int byte) const { return follow1_[static_cast<std::size_t>(byte)]; }
    std::uint16_t follow2(int pair) const { return follow2_[static_cast<std::size_t>(pair)]; }
    std::uint32_t context(int i) const { return contexts_[i]; }

private:
    CodingState& state_;
    ContextMap indirectMap_;
    ModelArray<std::uint32_t> follow1_;  // per byte: its last four followers, newest low
    ModelArray<std::uint16_t> follow2_;  // per byte pair: its last two followers, newest low
    std::uint32_t contexts_[kContexts] = {};
};

}  // namespace korvo
