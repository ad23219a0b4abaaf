// ArithmeticCoder: the 32-bit binary arithmetic coder of the archive body.
// It asks the Predictor for the probability of each bit, narrows its range
// and shifts out settled bytes; at level 0 it stores bytes raw and never
// creates a model. One coder serves every file of an archive.
#pragma once

#include <cstdint>
#include <memory>

#include "model/CodingState.hpp"
#include "model/Predictor.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArithmeticCoder {
public:
    enum class Mode { Compress = 0, Decompress = 1 };

    // The archive must be positioned at the start of the body; at levels
    // 1..9 a decoder reads its first four bytes here.
    ArithmeticCoder(Mode mode, File& archive, CodingState& state);

    int codeBit(int bit = 0) {
        std::uint32_t xmid = splitPoint(x1_, x2_, predictor_.p());
        int y;
        if (mode_ == Mode::Compress) {
            y = bit;
        } else {
            y = xmid >= x_ ? 1 : 0;
        }
        state_.lastBit = y;
        if (y) {
            x2_ = xmid;
        } else {
            x1_ = xmid + 1;
        }
        predictor_.update();
        while (((x1_ ^ x2_) & 0xFF000000u) == 0) {
            if (mode_ == Mode::Compress) archive_.putByte(static_cast<int>(x2_ >> 24));
            x1_ <<= 8;
            x2_ = (x2_ << 8) + 255;
            if (mode_ == Mode::Decompress) x_ = (x_ << 8) + static_cast<std::uint32_t>(nextArchiveByte() & 255);
        }
        return y;
    }

    void compressByte(int byte);
    int decompressByte();
    void flush();

    // The point that splits [x1, x2] for a probability p (12 bits) of a 1;
    // a 1 takes [x1, xmid], a 0 takes [xmid + 1, x2].
    static std::uint32_t splitPoint(std::uint32_t x1, std::uint32_t x2, int p) {
        if (p < 2048) ++p;
        std::uint32_t r = x2 - x1;
        auto up = static_cast<std::uint32_t>(p);
        return x1 + (r >> 12) * up + (((r & 0xFFFu) * up) >> 12);
    }

    // Number of archive bytes the decoder wanted after the archive had ended.
    std::int64_t bytesPastEnd() const { return pastEnd_; }
    // A well-formed body makes a decoder read at most 3 bytes past its end
    // (the window it fills after the flush byte); level 0 reads none.
    bool truncated() const { return pastEnd_ > (state_.level > 0 ? 3 : 0); }
    Predictor& predictor() { return predictor_; }
    // The current range [low, high].
    std::uint32_t low() const { return x1_; }
    std::uint32_t high() const { return x2_; }
    Mode mode() const { return mode_; }
    int level() const { return state_.level; }

private:
    int nextArchiveByte() {
        int c = archive_.getByte();
        if (c < 0) ++pastEnd_;
        return c;
    }

    Mode mode_;
    File& archive_;
    CodingState& state_;
    Predictor predictor_;
    std::uint32_t x1_ = 0;
    std::uint32_t x2_ = 0xFFFFFFFFu;
    std::uint32_t x_ = 0;
    std::int64_t pastEnd_ = 0;
};

}  // namespace korvo
