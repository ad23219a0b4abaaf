// TextRangeCoder: the small byte-oriented range coder of the line-break tail.
// The encoder keeps a 32-bit low with a separate carry and defers runs of
// 0xFF bytes; its output grows in memory until the body is complete. The
// decoder reads the tail from memory; a read past its end is reported once
// through `exhausted`.
#pragma once

#include <cstdint>
#include <vector>

namespace korvo {

class TextRangeCoder {
public:
    // Encoder side.
    void resetEncoder();
    void encodeRange(std::uint32_t cum, std::uint32_t freq, std::uint32_t total);
    // The first of two equal halves: range halves, low stays.
    void encodeLowerHalf();
    void shiftLow();
    // Five shifts that move every byte of low out.
    void flush();
    const std::vector<std::uint8_t>& output() const { return out_; }

    // Decoder side.
    void startDecoder(std::vector<std::uint8_t> tail);
    // Clears the decoder: no tail, so any byte needed is missing.
    void resetDecoder();
    void normalize();
    int nextTailByte();

    // Encoder state.
    std::uint32_t low = 0;
    std::uint32_t carry = 0;
    std::uint32_t range = 0xFFFFFFFFu;
    std::uint32_t cache = 0;
    std::uint64_t pending = 0;
    // Decoder state.
    std::uint32_t code = 0;
    // Set when the decoder needed a tail byte that was not there.
    bool exhausted = false;

private:
    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> tail_;
    std::size_t readPos_ = 0;
};

}  // namespace korvo
