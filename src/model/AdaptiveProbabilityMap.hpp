// AdaptiveProbabilityMap: refines a probability given a small context by
// interpolating between 33 learned points spaced evenly in the logit domain,
// and moves the two points it used toward the bit that followed.
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/Logistic.hpp"
#include "model/ModelArray.hpp"

namespace korvo {

class AdaptiveProbabilityMap {
public:
    // What a map of `contexts` contexts books: 33 entries of 2 bytes each.
    static constexpr std::int64_t bookedBytes(int contexts) { return std::int64_t{contexts} * 66; }
    AdaptiveProbabilityMap(ModelMemory& memory, int contexts)
        : entries_(memory, std::int64_t{contexts} * 33, 0, Paging::HugeForLargeInput, Contents::SetByOwner) {
        for (int j = 0; j < 33; ++j) entries_[j] = static_cast<std::uint16_t>(logistic((j - 16) * 128) * 16);
        entries_.repeatPrefix(33);
    }

    // Where a context's 33 entries start: what refineLogit and prefetch
    // take, so that a caller using both works it out once.
    struct Row {
        int first;
    };
    static Row row(int context) { return Row{context * 33}; }

    // lastBit is the bit that followed the previous call.
    int refine(int p, int context, int rate, int lastBit) { return refineLogit(logit(p), row(context), rate, lastBit); }
    // The same for the probability whose logit is s (maps that refine one
    // probability share its logit), in the row of its context.
    int refineLogit(int s, Row row, int rate, int lastBit) {
        int g = (lastBit << rate) + lastBit * 65534;
        std::uint16_t* e = entries_.data() + index_;
        e[0] = static_cast<std::uint16_t>(e[0] + ((g - e[0]) >> rate));
        e[1] = static_cast<std::uint16_t>(e[1] + ((g - e[1]) >> rate));
        index_ = ((s + 2048) >> 7) + row.first;
        int w = s & 127;
        return (entries_[index_] * (128 - w) + entries_[index_ + 1] * w) >> 11;
    }

    // Starts loading the row that a coming refine() will use (both cache
    // lines a 33-entry row can touch); changes nothing.
    void prefetch(Row row) const {
        const std::uint16_t* first = entries_.data() + row.first;
        __builtin_prefetch(first);
        __builtin_prefetch(first + 32);
    }

private:
    ModelArray<std::uint16_t> entries_;
    int index_ = 0;
};

}  // namespace korvo
