// RecordModel: tables and other data made of fixed-length records. It
// detects a record length from byte values that recur at a constant
// distance, switches to a new length only after many confirmations, and
// predicts from the bytes one and two records back and from the position
// inside the record. Feeds 7 contexts through one ContextMap (42 inputs).
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"

namespace korvo {

class RecordModel {
public:
    static constexpr int kContexts = 7;
    static constexpr int kInputs = kContexts * ContextMap::kInputsPerContext;

    explicit RecordModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // At bit position 0, before any model's mix(): registers the byte's
    // contexts, so that their buckets load while the other models register.
    void setContexts();
    // Called once per bit, after setContexts() at bit 0; adds this model's
    // inputs to the mixer.
    void mix(Mixer& mixer) { recordMap_.mixInputs(mixer); }

    // Inspection, for tests.
    int recordLength() const { return recordLength_; }
    int candidate(int k) const { return k == 1 ? candidate1_ : candidate2_; }
    int hits(int k) const { return k == 1 ? hits1_ : hits2_; }
    std::uint32_t context(int i) const { return contexts_[i]; }

private:
    CodingState& state_;
    // The positions of the last four occurrences of each byte value.
    ModelArray<std::int32_t> lastPos1_, lastPos2_, lastPos3_, lastPos4_;
    // The position at which each pair of bytes last occurred.
    ModelArray<std::int32_t> pairPos_;
    ContextMap recordMap_;
    int recordLength_ = 2;
    int candidate1_ = 3;
    int candidate2_ = 4;
    int hits1_ = 0;
    int hits2_ = 0;
    std::uint32_t contexts_[kContexts] = {};
};

}  // namespace korvo
