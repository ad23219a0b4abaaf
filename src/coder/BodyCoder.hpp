// BodyCoder: the arithmetic coder of one archive body together with the
// coding state it owns (the history included). Creating it keeps the rules
// the models depend on: the level and the run's input are known before the
// first bit, the history is sized from the level, and a type byte is always
// coded as part of a raw segment. Decoding, it is the byte source the
// filters read from.
#pragma once

#include <cstdint>

#include "coder/ArithmeticCoder.hpp"
#include "model/CodingState.hpp"
#include "platform/ByteSource.hpp"
#include "platform/File.hpp"

namespace korvo {

class ImageReporter;

class BodyCoder final : public ByteSource {
public:
    using Mode = ArithmeticCoder::Mode;

    // `archive` is at the start of the body (a decoder reads its first bytes
    // here); the tables are set up for `runBytes` bytes of input (every
    // entry's size; 0: each entry's own). Images are announced to `images`,
    // which may be null.
    // Its tables are booked in the run's `memory`, which outlives it, or
    // when that is null in a memory of its own.
    BodyCoder(Mode mode, File& archive, int level, std::int64_t runBytes, ImageReporter* images = nullptr,
              ModelMemory* memory = nullptr);
    BodyCoder(const BodyCoder&) = delete;
    BodyCoder& operator=(const BodyCoder&) = delete;

    // The bytes that follow belong to an entry of `fileSize` bytes, coded as
    // segment type `type`.
    void setSegment(int type, std::int32_t fileSize) {
        state_.segmentType = type;
        state_.fileSize = fileSize;
    }
    // Codes the type byte of an entry (as a raw segment); the entry's bytes
    // are then of that type.
    void compressTypeByte(int type);
    int decompressTypeByte();

    void compressByte(int byte) { coder_.compressByte(byte); }
    int decompressByte() { return coder_.decompressByte(); }
    int next() override { return coder_.decompressByte(); }
    bool exhausted() const override { return coder_.truncated(); }
    // Ends the body (compressing).
    void flush() { coder_.flush(); }

    bool truncated() const { return coder_.truncated(); }
    std::int64_t bytesPastEnd() const { return coder_.bytesPastEnd(); }
    int level() const { return state_.level; }
    CodingState& state() { return state_; }
    Predictor& predictor() { return coder_.predictor(); }

private:
    // The state set up for the coder, before the coder is created on it.
    static CodingState& prepared(CodingState& state, int level, std::int64_t runBytes, ImageReporter* images);

    CodingState state_;
    ArithmeticCoder coder_;
};

}  // namespace korvo
