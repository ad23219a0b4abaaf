// LineBreakModel: decides, for each eligible separator between two words of
// running text, whether it was a space or a line break, with adaptive counts
// per context; the decisions and the line-end kind are range coded into the
// tail of the transformed stream. One model serves one stream.
#pragma once

#include <cstdint>

#include "platform/File.hpp"
#include "textfilter/TextRangeCoder.hpp"

namespace korvo {

constexpr int kLineContexts = 2520;
constexpr int kNoLineContext = -1;

// The line end of a stream, coded once at its first modelled line break.
enum class LineEndKind { Undecided, CrLf, Lf };

class LineBreakModel {
public:
    LineBreakModel() { resetCounts(); }

    // Context 0..2519 of a separator between prev and next at the 1-based
    // column, or kNoLineContext when the separator is not eligible.
    static int context(int prev, int next, int column);

    // Sets every count to 1.
    void resetCounts();

    // Encoder: a fresh start, the decisions, and the tail (the range coder's
    // bytes and their count, or four zero bytes when nothing was coded).
    void startEncoding();
    void encodeBreak(int context, bool isBreak);
    void encodeLineEnd(LineEndKind kind);
    void writeTail(File& output);

    // Decoder: reads `length` tail bytes from the stream's current position
    // and primes the range decoder (without a tail every decision finds its
    // bytes missing); then the decisions in the encoder's order.
    void loadTail(File& stream, std::int64_t length);
    bool decodeBreak(int context);
    LineEndKind decodeLineEnd();
    // True once the decoder needed a tail byte that was not there.
    bool tailExhausted() const { return rangeCoder_.exhausted; }

    LineEndKind lineEnd() const { return lineEnd_; }
    std::int32_t spaceCount(int context) const { return spaceCounts_[context]; }
    std::int32_t breakCount(int context) const { return breakCounts_[context]; }
    void setCounts(int context, std::int32_t spaces, std::int32_t breaks) {
        spaceCounts_[context] = spaces;
        breakCounts_[context] = breaks;
    }

private:
    void adapt(int context, bool isBreak);

    std::int32_t spaceCounts_[kLineContexts];
    std::int32_t breakCounts_[kLineContexts];
    TextRangeCoder rangeCoder_;
    int codedSymbols_ = 0;
    LineEndKind lineEnd_ = LineEndKind::Undecided;
};

}  // namespace korvo
