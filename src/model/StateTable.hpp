// StateTable: the fixed nonstationary state machine that stores a context's
// bit history in one byte. State 0 is the empty history.
#pragma once

#include <cstdint>

namespace korvo {

struct StateTable {
    static const std::uint8_t rows[256][4];
};

inline int nextState(int s, int bit) { return StateTable::rows[s][bit]; }
inline int zeroCount(int s) { return StateTable::rows[s][2]; }
inline int oneCount(int s) { return StateTable::rows[s][3]; }

}  // namespace korvo
