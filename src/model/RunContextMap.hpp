// RunContextMap: a light context map that keeps, per context, only the last
// byte seen and how often it repeated, and adds one input per bit.
#pragma once

#include <cstdint>
#include <memory>

#include "model/BucketPool.hpp"
#include "model/CodingState.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"

namespace korvo {

// One element of the run table, searched in groups of 8.
struct RunElement {
    std::uint16_t checksum;
    std::uint8_t count;
    std::uint8_t value;
};
static_assert(sizeof(RunElement) == 4);

// For an input much smaller than the table (one lookup per byte) the groups
// start in a BucketPool; when it is full the next lookup moves them into the
// table first, so only the element pointer a lookup returns may be kept, and
// only until the next lookup.
class RunTable {
public:
    static constexpr int kGroupBytes = 8 * static_cast<int>(sizeof(RunElement));

    RunTable(ModelMemory& memory, std::int64_t memoryBytes, std::int64_t inputBytes = 0);
    // Finds or claims the element of hash h and moves it to the front of its group.
    RunElement* lookup(std::uint32_t h);
    std::int64_t size() const { return elements_.size(); }
    // Element i of the table (addressed directly).
    const RunElement& at(std::int64_t i) const { return elements_[static_cast<std::size_t>(i)]; }
    RunElement& at(std::int64_t i) { return elements_[static_cast<std::size_t>(i)]; }

private:
    // The group starting at element g while pooled (leaving the pool first
    // when it is full).
    RunElement* pooledGroup(std::size_t g);

    ModelArray<RunElement> elements_;
    std::unique_ptr<BucketPool<kGroupBytes>> pool_;  // none once left
};

class RunContextMap {
public:
    static constexpr int kInputs = 1;

    // What a map of `memoryBytes` books: its table with its alignment.
    static constexpr std::int64_t bookedBytes(std::int64_t memoryBytes) { return memoryBytes + 64; }
    RunContextMap(CodingState& state, std::int64_t memoryBytes) : state_(state), table_(state.memory, memoryBytes, state.expectedInput()) {
        current_ = table_.lookup(0);
    }
    // Only at bit position 0.
    void setContext(std::uint32_t h);
    // Once per bit: adds one input; returns 1 when the context has been seen.
    int mix(Mixer& mixer) {
        mixer.add(input(state_.bitPosition, state_.partialByte));
        return current_->count != 0;
    }
    // The input mix() adds, for the bit position p and partial byte c0 (a
    // caller running several maps reads them once).
    int input(int p, int c0) const {
        const int v = current_->value;
        if (((v + 256) >> (8 - p)) != c0) return 0;
        const int magnitude = scaledLog2(current_->count + 1) * 8;
        return ((v >> (7 - p)) & 1) ? magnitude : -magnitude;
    }
    const RunElement& current() const { return *current_; }
    RunTable& table() { return table_; }

private:
    CodingState& state_;
    RunElement* current_;
    RunTable table_;
};

}  // namespace korvo
