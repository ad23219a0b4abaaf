/*
 * Once per byte, setContexts() first records the byte just coded as the newest follower of the
 * byte and of the pair before it. It then looks up what followed the current last byte and pair,
 * and registers the results as five hashes with the map.
 */
#include "model/LevelTable.hpp"
#include "model/IndirectModel.hpp"

namespace korvo {

IndirectModel::IndirectModel(CodingState& state)
    : state_(state),
      indirectMap_(state, levelSizes(state.level).indirectMapBytes, kContexts),
      follow1_(state.memory, 256),
      follow2_(state.memory, 65536) {}

std::int64_t IndirectModel::bookedBytes(int level) {
    // The followers of 256 bytes (4 bytes each) and of 65536 pairs (2 each).
    return ContextMap::bookedBytes(levelSizes(level).indirectMapBytes, kContexts) + 4 * 256 + 2 * 65536;
}

void IndirectModel::setContexts() {
    CodingState& s = state_;
    const std::uint32_t last = s.lastBytes;
    const std::uint32_t b1 = last & 0xFFu;
    const std::uint32_t b2 = (last >> 8) & 0xFFu;
    const std::uint32_t b3 = (last >> 16) & 0xFFu;
    follow1_[b2] = (follow1_[b2] << 8) | b1;
    std::uint16_t& pair = follow2_[(b3 << 8) | b2];
    pair = static_cast<std::uint16_t>(((pair & 0xFFu) << 8) | b1);

    // Read after the update above, so in a run of equal bytes the follower just stored already
    // counts. The shift by 8 drops the oldest of the four followers, leaving three above b1.
    const std::uint32_t t = b1 | (follow1_[b1] << 8);
    const std::uint32_t u = (b2 << 8) | b1 | (static_cast<std::uint32_t>(follow2_[(b2 << 8) | b1]) << 16);
    std::uint32_t* c = contexts_;
    c[0] = t & 0xFFFFu;
    c[1] = t & 0xFFFFFFu;
    c[2] = t;
    c[3] = u & 0xFFFFFFu;
    c[4] = u;
    for (std::uint32_t context : contexts_) indirectMap_.setContext(context);
}

}  // namespace korvo
