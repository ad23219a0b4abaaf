/*
 * Fills in the coding state before the coder is built on it, and codes type bytes under the raw
 * segment type before switching to the entry's own.
 */
#include "coder/BodyCoder.hpp"

#include "model/SegmentType.hpp"

namespace korvo {

// Runs inside the initialiser of coder_, whose constructor already tests the level and, when
// decoding, reads archive bytes.
CodingState& BodyCoder::prepared(CodingState& state, int level, std::int64_t runBytes, ImageReporter* images) {
    state.level = level;
    state.runBytes = runBytes;
    state.images = images;
    state.history.create(level);
    return state;
}

BodyCoder::BodyCoder(Mode mode, File& archive, int level, std::int64_t runBytes, ImageReporter* images,
                     ModelMemory* memory)
    : state_(memory), coder_(mode, archive, prepared(state_, level, runBytes, images)) {}

void BodyCoder::compressTypeByte(int type) {
    state_.segmentType = segmentCode(SegmentType::Raw);
    coder_.compressByte(type);
    state_.segmentType = type;
}

int BodyCoder::decompressTypeByte() {
    state_.segmentType = segmentCode(SegmentType::Raw);
    state_.segmentType = coder_.decompressByte();
    return state_.segmentType;
}

}  // namespace korvo
