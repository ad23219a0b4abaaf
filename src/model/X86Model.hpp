// X86Model: x86 machine code (the output of the call/jump transform). It
// does not decode instructions: for each of the twelve most recent byte
// offsets it assumes an opcode just before that offset and forms a context of
// the presumed prefixes, opcode and ModR/M fields; the offset that matches
// the real instruction boundary carries the instruction's structure. Feeds 12
// contexts through one ContextMap (72 mixer inputs).
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"

namespace korvo {

class X86Model {
public:
    static constexpr int kContexts = 12;
    static constexpr int kInputs = kContexts * ContextMap::kInputsPerContext;

    explicit X86Model(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // At bit position 0, before any model's mix(): registers the byte's
    // contexts, so that their buckets load while the other models register.
    void setContexts();
    // Called once per bit, after setContexts() at bit 0; adds this model's
    // inputs to the mixer.
    void mix(Mixer& mixer) { x86Map_.mixInputs(mixer); }

    // The context of an instruction whose opcode is byteBack(i + 1), with x
    // in bits 20 and up.
    static std::uint32_t instructionContext(const CodingState& state, int i, std::uint32_t x);
    const ContextMap& map() const { return x86Map_; }

private:
    CodingState& state_;
    ContextMap x86Map_;
};

}  // namespace korvo
