/*
 * Measures how far back the newest byte value and byte pair last occurred, votes for that distance
 * as a record length, and builds the seven contexts from the length in force. Two candidate
 * lengths compete by hit count, and a switch clears both counts, so the next change has to earn
 * its confirmations afresh. The position tables are read first and written last, because each
 * distance must reach an earlier occurrence, not the current one.
 */
#include "model/LevelTable.hpp"
#include "model/RecordModel.hpp"

#include <algorithm>

#include "model/Logistic.hpp"

namespace korvo {

namespace {
constexpr int kConfirmations = 15;  // a candidate takes over above this count
}

RecordModel::RecordModel(CodingState& state)
    : state_(state),
      lastPos1_(state.memory, 256),
      lastPos2_(state.memory, 256),
      lastPos3_(state.memory, 256),
      lastPos4_(state.memory, 256),
      pairPos_(state.memory, 65536),
      recordMap_(state, levelSizes(state.level).recordMapBytes, kContexts) {}

std::int64_t RecordModel::bookedBytes(int level) {
    // Four last positions of 256 bytes and the pair positions, 4 bytes each.
    return 4 * 4 * 256 + 4 * 65536 + ContextMap::bookedBytes(levelSizes(level).recordMapBytes, kContexts);
}

void RecordModel::setContexts() {
    CodingState& s = state_;
    const std::uint32_t w = s.lastBytes & 0xFFFFu;
    const auto b = static_cast<int>(w & 0xFFu);
    const auto pos = static_cast<std::uint32_t>(s.position);
    const std::int32_t p1 = lastPos1_[b];
    const std::int32_t p2 = lastPos2_[b];
    const std::int32_t p3 = lastPos3_[b];
    const std::int32_t p4 = lastPos4_[b];
    // With position 100 and earlier marks 96, 92, 88 and 84, d is 4; being below 16, it also needs
    // b at history positions 79 and 75.
    const std::int32_t d = s.position - p1;

    // Detection: four equal gaps between the last occurrences of b; short
    // distances must also be seen five and six periods back.
    if (d > 1 && d == p1 - p2 && d == p2 - p3 && d == p3 - p4 &&
        (d > 15 || (s.historyAt(pos - 5u * static_cast<std::uint32_t>(d) - 1u) == b &&
                    s.historyAt(pos - 6u * static_cast<std::uint32_t>(d) - 1u) == b))) {
        // A distance that matches neither candidate replaces the one with fewer hits, candidate 1
        // on a tie, so a stray match cannot displace the stronger one.
        if (d == candidate1_) {
            ++hits1_;
        } else if (d == candidate2_) {
            ++hits2_;
        } else if (hits1_ > hits2_) {
            candidate2_ = d;
            hits2_ = 1;
        } else {
            candidate1_ = d;
            hits1_ = 1;
        }
    }
    if (hits1_ > kConfirmations && recordLength_ != candidate1_) {
        recordLength_ = candidate1_;
        hits1_ = hits2_ = 0;
    } else if (hits2_ > kConfirmations && recordLength_ != candidate2_) {
        recordLength_ = candidate2_;
        hits1_ = hits2_ = 0;
    }

    const auto r = static_cast<std::uint32_t>(recordLength_);
    // The remainder is defined because the length starts at 2 and every detected distance exceeds
    // 1.
    const std::uint32_t k = pos % r;
    const auto ub = static_cast<std::uint32_t>(b);
    const auto back = [&s](std::uint32_t i) { return static_cast<std::uint32_t>(s.byteBack(i)); };
    const std::uint32_t e = pos - static_cast<std::uint32_t>(pairPos_[w]);
    // The shifts keep the logarithm's argument within 16 bits; the offsets restore what they
    // removed, 128 for 8 bits and 256 for 16, or 16 steps per doubling.
    std::uint32_t t;
    if (e >= (1u << 24)) {
        t = static_cast<std::uint32_t>(scaledLog2(static_cast<int>(e >> 16))) + 256u;
    } else if (e >= (1u << 16)) {
        t = static_cast<std::uint32_t>(scaledLog2(static_cast<int>((e >> 8) & 0xFFFFu))) + 128u;
    } else {
        t = static_cast<std::uint32_t>(scaledLog2(static_cast<int>(e)));
    }

    std::uint32_t* c = contexts_;
    c[0] = (ub << 8) | static_cast<std::uint32_t>(std::min<std::int32_t>(255, d));
    c[1] = (ub << 17) | ((w >> 8) << 9) | (t >> 2);
    c[2] = (ub << 8) | back(r);
    c[3] = (((back(2 * r) << 8) | back(r)) << 10) | r;
    c[4] = (((k << 8) | back(r)) << 10) | r;
    c[5] = (((k << 8) | ub) << 10) | r;
    c[6] = (r << 12) | k;
    for (std::uint32_t context : contexts_) recordMap_.setContext(context);

    // Oldest first, from the values read above.
    lastPos4_[b] = p3;
    lastPos3_[b] = p2;
    lastPos2_[b] = p1;
    lastPos1_[b] = s.position;
    pairPos_[w] = s.position;
}

}  // namespace korvo
