/*
 * Follows one earlier position in the history and predicts its next byte bit by bit. At bit 0 a
 * running match moves on by a byte, or a new candidate is taken from the hash table and measured
 * backwards. On the other bits the match holds only while the predicted byte agrees with the bits
 * coded so far.
 */
#include "model/MatchModel.hpp"

#include <algorithm>

#include "model/LevelTable.hpp"
#include "model/Logistic.hpp"

namespace korvo {

namespace {
constexpr int kMaxLength = 2047;
}

MatchModel::MatchModel(CodingState& state)
    : state_(state),
      table_(state.memory, levelSizes(state.level).matchEntries, 0, Paging::HugeForLargeInput),
      mask_(static_cast<std::uint32_t>(table_.size() - 1)) {
    // One entry a byte.
    pool_ = BucketPool<4>::forInput(state.memory, state.expectedInput(), 1, 0, table_.size());
}

std::int64_t MatchModel::bookedBytes(int level) { return 4 * levelSizes(level).matchEntries; }

__attribute__((noinline)) std::uint32_t& MatchModel::pooledEntry(std::uint32_t i) {
    return *reinterpret_cast<std::uint32_t*>(pooledBucket(pool_, reinterpret_cast<std::uint8_t*>(table_.data()), i));
}

int MatchModel::predict(Mixer& mixer) {
    CodingState& s = state_;
    const auto pos = static_cast<std::uint32_t>(s.position);
    if (s.bitPosition == 0) {
        hash_ = (hash_ * 7976u + static_cast<std::uint32_t>(s.byteBack(1)) + 1u) & mask_;
        std::uint32_t& last = entry(hash_);
        if (length_ > 0) {
            ++length_;
            pointer_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer_) + 1u);
        } else {
            pointer_ = static_cast<std::int32_t>(last);
            const auto ptr = static_cast<std::uint32_t>(pointer_);
            // An entry of 0 means no candidate, and the last byte is compared because different
            // contexts can share a hash.
            if (ptr != 0 && pos - ptr < s.history.size() && s.history.at(ptr - 1) == s.byteBack(1)) {
                // The byte compared above counts as the first, so a mismatch one byte further back
                // leaves length 1.
                while (length_ < kMaxLength) {
                    ++length_;
                    if (s.history.at(pos - static_cast<std::uint32_t>(length_) - 1) !=
                        s.history.at(ptr - static_cast<std::uint32_t>(length_) - 1))
                        break;
                }
            }
        }
        last = pos;
        reported_ = length_;
    }

    if (length_ > kMaxLength) length_ = kMaxLength;
    int sign = 0;
    if (length_ > 0) {
        const auto ptr = static_cast<std::uint32_t>(pointer_);
        const int predicted = s.history.at(ptr);
        // Adding 256 gives the leading 1 that partialByte carries: for 65 at bit position 3, 321
        // >> 5 is 10, binary 1010.
        if (s.history.at(pos - 1) == s.history.at(ptr - 1) &&
            ((predicted + 256) >> (8 - s.bitPosition)) == s.partialByte) {
            sign = ((predicted >> (7 - s.bitPosition)) & 1) ? 1 : -1;
        } else {
            length_ = 0;
        }
    }
    // Without a match sign is 0 and both inputs are 0; the second stops growing at length 32, at
    // 2048.
    mixer.add(sign * (scaledLog2(length_) << 2));
    mixer.add(sign * (std::min(length_, 32) << 6));
    return reported_;
}

}  // namespace korvo
