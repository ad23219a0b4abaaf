// WordModel: text. Hashes the letters of the current word and remembers the
// four previous words, a hash of every letter seen, and the line structure
// (column and the byte above in the previous line). Text coded in its
// transformed form (segment type 4) gets word-pair contexts in place of some
// byte and column contexts. Feeds 14 contexts through one ContextMap, that is
// 84 mixer inputs per bit.
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"

namespace korvo {

class WordModel {
public:
    static constexpr int kContexts = 14;
    static constexpr int kInputs = kContexts * ContextMap::kInputsPerContext;

    explicit WordModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // At bit position 0, before any model's mix(): registers the byte's
    // contexts, so that their buckets load while the other models register.
    void setContexts();
    // Called once per bit, after setContexts() at bit 0; adds this model's
    // inputs to the mixer.
    void mix(Mixer& mixer) { wordMap_.mixInputs(mixer); }

    // Inspection, for tests: the word hashes and the contexts registered at
    // the last byte boundary (before the map's finalisation).
    std::uint32_t word(int k) const { return words_[k]; }
    std::uint32_t letterHash() const { return letterHash_; }
    std::int32_t lastNewline() const { return lastNewline_; }
    std::int32_t previousNewline() const { return previousNewline_; }
    std::uint32_t context(int i) const { return contexts_[i]; }

private:
    CodingState& state_;
    ContextMap wordMap_;
    std::uint32_t words_[5] = {};  // word0 (current) .. word4
    std::uint32_t letterHash_ = 0;
    std::int32_t lastNewline_ = -2;
    std::int32_t previousNewline_ = -3;
    std::uint32_t contexts_[kContexts] = {};
};

}  // namespace korvo
