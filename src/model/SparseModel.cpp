/*
 * Builds sixteen contexts from the last eight bytes at each byte boundary, gapped combinations for
 * the first map and single bytes for the second.
 */
#include "model/LevelTable.hpp"
#include "model/SparseModel.hpp"

namespace korvo {

SparseModel::SparseModel(CodingState& state)
    : state_(state),
      sparseMap1_(state, levelSizes(state.level).sparseMapBytes[0], kContexts),
      sparseMap2_(state, levelSizes(state.level).sparseMapBytes[1], kContexts) {}

std::int64_t SparseModel::bookedBytes(int level) {
    const LevelSizes z = levelSizes(level);
    // Sizes and context count must match those the constructor passes to the maps.
    return ContextMap::bookedBytes(z.sparseMapBytes[0], kContexts) + ContextMap::bookedBytes(z.sparseMapBytes[1], kContexts);
}

void SparseModel::setContexts() {
    CodingState& s = state_;
    // Bytes 1-4 back from the last four bytes in a word, 5-8 from the history.
    const std::uint32_t last = s.lastBytes;
    // Indexed by distance back, so element 0 stays unused.
    std::uint32_t b[9];
    for (std::uint32_t k = 1; k <= 4; ++k) b[k] = (last >> (8 * (k - 1))) & 0xFFu;
    for (std::uint32_t k = 5; k <= 8; ++k) b[k] = static_cast<std::uint32_t>(s.byteBack(k));
    std::uint32_t* c = contexts_;
    // The masks leave bytes in place: 0x44332211 gives 0x00330011, bytes 1 and 3 back.
    c[0] = last & 0x00FF00FFu;
    c[1] = last & 0xFF0000FFu;
    c[2] = (b[5] << 8) | b[1];
    c[3] = (b[6] << 8) | b[1];
    c[4] = last & 0x00FFFF00u;
    c[5] = last & 0xFF00FF00u;
    c[6] = (b[6] << 8) | b[3];
    c[7] = (b[8] << 8) | b[4];
    // Slots 8 to 15 hold the bytes 1 to 8 back.
    for (int k = 0; k < kContexts; ++k) c[kContexts + k] = b[k + 1];
    for (int i = 0; i < kContexts; ++i) sparseMap1_.setContext(c[i]);
    for (int i = kContexts; i < 2 * kContexts; ++i) sparseMap2_.setContext(c[i]);
}

}  // namespace korvo
