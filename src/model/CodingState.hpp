// CodingState: the per-bit facts every model predicts from (the bits of the
// current byte, the last bytes, the position in the run, the whole history),
// advanced once per coded bit by the predictor and never reset between the
// files of one archive.
#pragma once

#include <cstdint>

#include "model/LevelTable.hpp"
#include "model/LaggedRandom.hpp"
#include "model/ModelArray.hpp"
#include "model/SegmentTracker.hpp"

namespace korvo {

class ImageReporter;

// Every byte coded in the run; a power-of-two ring indexed with a mask.
class HistoryBuffer {
public:
    explicit HistoryBuffer(ModelMemory& memory) : memory_(memory) {}
    void create(int level) {
        bytes_.create(memory_, levelSizes(level).historyBytes);
        mask_ = static_cast<std::uint32_t>(bytes_.size() - 1);
    }
    bool created() const { return !bytes_.empty(); }
    std::uint8_t& at(std::uint32_t absolute) { return bytes_[absolute & mask_]; }
    std::uint8_t at(std::uint32_t absolute) const { return bytes_[absolute & mask_]; }
    std::uint32_t mask() const { return mask_; }
    std::uint32_t size() const { return mask_ + 1; }
    const std::uint8_t* data() const { return bytes_.data(); }

private:
    ModelMemory& memory_;
    ModelArray<std::uint8_t> bytes_;
    std::uint32_t mask_ = 0;
};

struct CodingState {
    // A state with a memory of its own (tests, a coder alone) ...
    explicit CodingState(const TableMemory* tables = nullptr) : ownMemory_(tables), memory(ownMemory_) {}
    // ... or one whose tables are booked in the run's `shared` memory, which
    // outlives it.
    explicit CodingState(ModelMemory& shared) : memory(shared) {}
    // Either, as `shared` is given or null.
    explicit CodingState(ModelMemory* shared) : memory(shared ? *shared : ownMemory_) {}
    CodingState(const CodingState&) = delete;
    CodingState& operator=(const CodingState&) = delete;

private:
    ModelMemory ownMemory_;  // unused when the memory is shared

public:
    // What the run's tables are booked in and set up by; before every table
    // of the state, so that it outlives them.
    ModelMemory& memory;
    int lastBit = 0;
    int partialByte = 1;          // bits of the current byte behind a leading 1
    std::uint32_t lastBytes = 0;  // newest byte in the low 8 bits
    int bitPosition = 0;          // bits of the current byte already coded
    HistoryBuffer history{memory};
    std::int32_t position = 0;  // whole bytes coded so far
    int level = 4;
    // The type of the segment being coded as the filters declare it (0 while
    // a type byte is coded; see SegmentTracker for the type the coded bytes
    // show, which the predictor keeps in `segments`).
    int segmentType = segmentCode(SegmentType::Raw);
    SegmentTracker segments;
    std::int32_t fileSize = 0;
    // The bytes of every entry the run codes (0 when the caller does not
    // say): the tables are set up for this much input, not for the first
    // file's alone.
    std::int64_t runBytes = 0;
    // The run's one generator, shared by every context map.
    LaggedRandom random;
    // Where the image models announce an image; none when nobody listens.
    ImageReporter* images = nullptr;

    // The input the tables are set up for: the run's, else the file's.
    std::int64_t expectedInput() const { return runBytes > 0 ? runBytes : fileSize; }
    // The byte i positions back; byteBack(1) is the last whole byte.
    int byteBack(std::uint32_t i) const {
        return history.at(static_cast<std::uint32_t>(position) - i);
    }
    // The history byte at absolute position j.
    int historyAt(std::int64_t j) const { return history.at(static_cast<std::uint32_t>(j)); }

    // Advances the state with lastBit; the first step of every predictor update.
    void advance() {
        partialByte = partialByte * 2 + lastBit;
        if (partialByte >= 256) {
            history.at(static_cast<std::uint32_t>(position)) = static_cast<std::uint8_t>(partialByte);
            position = static_cast<std::int32_t>(static_cast<std::uint32_t>(position) + 1u);
            lastBytes = (lastBytes << 8) + static_cast<std::uint32_t>(partialByte - 256);
            partialByte = 1;
        }
        bitPosition = (bitPosition + 1) & 7;
    }
};

}  // namespace korvo
