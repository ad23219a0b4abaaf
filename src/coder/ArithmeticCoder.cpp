/*
 * Fills the decoder's window and moves whole bytes through codeBit, highest bit first, or straight
 * to and from the archive at level 0.
 */
#include "coder/ArithmeticCoder.hpp"

namespace korvo {

ArithmeticCoder::ArithmeticCoder(Mode mode, File& archive, CodingState& state)
    : mode_(mode), archive_(archive), state_(state), predictor_(state) {
    if (mode_ == Mode::Decompress && state_.level > 0) {
        for (int i = 0; i < 4; ++i) x_ = (x_ << 8) + static_cast<std::uint32_t>(nextArchiveByte() & 255);
    }
}

void ArithmeticCoder::compressByte(int byte) {
    if (state_.level == 0) {
        archive_.putByte(byte);
        return;
    }
    for (int i = 7; i >= 0; --i) codeBit((byte >> i) & 1);
}

int ArithmeticCoder::decompressByte() {
    if (state_.level == 0) return nextArchiveByte();
    int c = 0;
    for (int i = 0; i < 8; ++i) c = c + c + codeBit();
    return c;
}

void ArithmeticCoder::flush() {
    // codeBit leaves the top bytes of x1_ and x2_ different, so x1_'s top byte followed by bytes
    // of 255 lies inside the final range.
    if (mode_ == Mode::Compress && state_.level > 0) archive_.putByte(static_cast<int>(x1_ >> 24));
}

}  // namespace korvo
