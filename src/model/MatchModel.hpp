// MatchModel: finds the most recent earlier occurrence of the last bytes in
// the history and predicts that the byte which followed it follows again,
// with a confidence that grows with the match length. Runs on every bit at
// every level; the length it reports switches the predictor to its
// long-repetition path. Adds two inputs.
#pragma once

#include <cstdint>
#include <memory>

#include "model/BucketPool.hpp"
#include "model/CodingState.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"

namespace korvo {

class MatchModel {
public:
    static constexpr int kInputs = 2;

    explicit MatchModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // Adds two inputs; returns the length found at the start of this byte.
    // Without a match, bits 1 to 7 add zeros inline.
    int mix(Mixer& mixer) {
        if (state_.bitPosition != 0 && length_ == 0) {
            std::int16_t* const in = mixer.nextInputs();
            in[0] = 0;
            in[1] = 0;
            mixer.added(2);
            return reported_;
        }
        return predict(mixer);
    }

    int length() const { return length_; }
    std::int32_t pointer() const { return pointer_; }

private:
    // mix() past its inline test: bit 0, or a match to follow.
    int predict(Mixer& mixer);
    // The table's entry i; for an input much smaller than the table the
    // entries start in a BucketPool, moved into the table when it is full.
    std::uint32_t& entry(std::uint32_t i) { return pool_ ? pooledEntry(i) : table_[i]; }
    std::uint32_t& pooledEntry(std::uint32_t i);

    CodingState& state_;
    ModelArray<std::uint32_t> table_;
    std::uint32_t mask_;
    std::uint32_t hash_ = 0;
    int length_ = 0;
    std::int32_t pointer_ = 0;
    int reported_ = 0;
    std::unique_ptr<BucketPool<4>> pool_;  // none once left
};

}  // namespace korvo
