// SegmentTracker: which kind of segment the coded bytes are in, as the
// models see it.
//
// The body of an archive is a series of segments, each a type byte, a
// 32-bit big-endian length and the segment's bytes (an x86 segment has an
// 8-byte header beyond that length). The tracker follows that layout from
// the coded bytes alone: it counts down the length it read and takes the
// next byte as the next type. The type must come from the coded bytes, not
// from what the encoder knows, because the decoder learns a segment's type
// only by decoding its type byte: whatever the models read has to be there
// for both at the same bit. For the same reason the coding state's declared
// segment type (CodingState::segmentType, set by the filters) is 0 while a
// type byte is coded: the decoder cannot know the type before it has
// decoded it, so the encoder must not use it either.
//
// The tracker follows these rules only; a count that goes astray (a stored
// length that does not match) stays astray until it meets another type byte
// by chance, identically in both directions.
#pragma once

#include <cstdint>

#include "model/SegmentType.hpp"

namespace korvo {

class SegmentTracker {
public:
    // Once per byte, at bit position 0; lastBytes holds the last four bytes,
    // the newest in the low 8 bits.
    void onByte(std::uint32_t lastBytes) {
        countdown_ = static_cast<int>(static_cast<std::uint32_t>(countdown_) - 1u);
        if (countdown_ == -1) {
            streamType_ = static_cast<int>(lastBytes & 0xFFu);
        } else if (countdown_ == -5) {
            // The four bytes after the type byte, a big-endian number: the
            // segment's length.
            std::uint32_t n = lastBytes;
            if (streamType_ == segmentCode(SegmentType::X86)) n += kX86HeaderBytes;
            countdown_ = static_cast<int>(n);
        }
    }

    int streamType() const { return streamType_; }
    int countdown() const { return countdown_; }

private:
    static constexpr std::uint32_t kX86HeaderBytes = 8;

    int countdown_ = 0;
    int streamType_ = segmentCode(SegmentType::Raw);
};

}  // namespace korvo
