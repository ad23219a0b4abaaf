// The six mixer inputs of one context of a context map, from its run input,
// its bit-history state s and the StateMap's probability q of s (12 bits):
// the run input, the logit of q / 4, the centred probability 2 * (q >> 4) -
// 255, and three forms that speak only when one of the two bit counts of s
// is zero (a deterministic history).
//
// contextInputsScalar is the definition. The per-bit form reads the five
// inputs that depend on s and q from a table: each state falls in one of
// four kinds (which of its counts are zero), and for each kind and q the
// table holds the eight 16-bit values [0, in1, ..., in5, 0, 0], so a
// context's inputs are two loads and two stores, the run input written over
// the first.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/Logistic.hpp"
#include "model/StateTable.hpp"

namespace korvo {

inline void contextInputsScalar(std::int16_t* in, int runInput, int s, int q) {
    const int st = logit(q) >> 2;
    const int q8 = q >> 4;
    const int z0 = zeroCount(s) == 0;
    const int z1 = oneCount(s) == 0;
    const int mask0 = -z0;
    const int mask1 = -z1;
    in[0] = static_cast<std::int16_t>(runInput);
    in[1] = static_cast<std::int16_t>(st);
    in[2] = static_cast<std::int16_t>(2 * q8 - 255);
    in[3] = static_cast<std::int16_t>((z0 - z1) * st);
    in[4] = static_cast<std::int16_t>((q8 & mask0) - ((255 - q8) & mask1));
    in[5] = static_cast<std::int16_t>((q8 & mask1) - ((255 - q8) & mask0));
}

// The tables the context maps read for every context and bit: for each kind
// z0 + 2 * z1 (z0: the state has no zero, z1: no one) and each q the inputs
// 1..5 of contextInputsScalar in lanes 1..5 of eight (0 in the others); the
// row of each state's kind; the run input's magnitude for each run count
// (about 16 * log2(n + 1), times 8 for an even count, a run whose byte has
// always repeated, and times 4 for an odd one, broken once); and the state
// table's next states for each bit y, nextState[y][s].
struct ContextInputTables {
    alignas(16) std::int16_t inputs[4][4096][8];
    const std::int16_t* kindRow[256];
    std::int16_t runMagnitude[256];
    std::uint8_t nextState[2][256];
    ContextInputTables() {
        bool filled[4] = {false, false, false, false};
        for (int s = 0; s < 256; ++s) {
            const int k = (zeroCount(s) == 0) + 2 * (oneCount(s) == 0);
            kindRow[s] = &inputs[k][0][0];
            if (filled[k]) continue;
            // Every state of a kind has the same inputs: its first state
            // fills the kind's row.
            filled[k] = true;
            for (int q = 0; q < 4096; ++q) {
                std::int16_t* row = inputs[k][q];
                contextInputsScalar(row, 0, s, q);
                row[6] = row[7] = 0;
            }
        }
        for (int n = 0; n < 256; ++n)
            runMagnitude[n] = static_cast<std::int16_t>(scaledLog2(n + 1) << ((n & 1) ? 2 : 3));
        for (int y = 0; y < 2; ++y)
            for (int s = 0; s < 256; ++s) nextState[y][s] = static_cast<std::uint8_t>(korvo::nextState(s, y));
    }
};

// Built at first use (after the logistic tables it reads).
inline const ContextInputTables& contextInputTables() {
    static const ContextInputTables tables;
    return tables;
}

// The byte offset of q's inputs in a kind's row, from the StateMap's entry
// (q is its top 12 bits): q * 16 without a shift.
inline std::uint32_t inputOffset(std::uint32_t entry) { return entry & 0xFFF0u; }

// The six inputs of a context in state s whose StateMap entry gives offset
// (inputOffset). Writes exactly in[0..5].
inline void contextInputs(const ContextInputTables& t, std::int16_t* in, int runInput, std::size_t s,
                          std::uint32_t offset) {
    const char* const from = reinterpret_cast<const char*>(t.kindRow[s]) + offset;
    std::memcpy(in, from, 8);
    std::memcpy(in + 4, from + 8, 4);
    in[0] = static_cast<std::int16_t>(runInput);
}

}  // namespace korvo
