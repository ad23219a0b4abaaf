// TextRangeCoder: range encoding and decoding of the line-break decisions.
#include "textfilter/TextRangeCoder.hpp"

#include <utility>

namespace korvo {

void TextRangeCoder::resetEncoder() {
    low = 0;
    carry = 0;
    cache = 0;
    pending = 0;
    range = 0xFFFFFFFFu;
    out_.clear();
    out_.reserve(10240);
}

void TextRangeCoder::encodeRange(std::uint32_t cum, std::uint32_t freq, std::uint32_t total) {
    // Dividing first keeps the products within 32 bits. From a full range with total 4, cum 1 and
    // freq 3, r is 0x3FFFFFFF, low grows by that and range becomes 0xBFFFFFFD.
    const std::uint32_t r = range / total;
    const std::uint32_t add = cum * r;
    const std::uint32_t sum = low + add;
    // A sum smaller than low has wrapped past 32 bits.
    if (sum < low) carry += 1;
    low = sum;
    range = freq * r;
    while (range < (1u << 24)) {
        shiftLow();
        range <<= 8;
    }
}

void TextRangeCoder::encodeLowerHalf() {
    // Same result as encodeRange(0, 1, 2), without the division.
    range >>= 1;
    while (range < (1u << 24)) {
        shiftLow();
        range <<= 8;
    }
}

void TextRangeCoder::shiftLow() {
    // A later carry could still turn this 0xFF into 0x00, so it is counted, not written.
    if (carry == 0 && (low >> 24) == 0xFFu) {
        ++pending;
    } else {
        out_.push_back(static_cast<std::uint8_t>((cache + carry) & 0xFFu));
        for (; pending > 0; --pending) out_.push_back(static_cast<std::uint8_t>((0xFFu + carry) & 0xFFu));
        cache = low >> 24;
    }
    low <<= 8;
    carry = 0;
}

void TextRangeCoder::flush() {
    // Four bytes of low plus the cached one.
    for (int i = 0; i < 5; ++i) shiftLow();
}

void TextRangeCoder::resetDecoder() {
    tail_.clear();
    readPos_ = 0;
    code = 0;
    range = 0xFFFFFFFFu;
    exhausted = false;
}

void TextRangeCoder::startDecoder(std::vector<std::uint8_t> tail) {
    resetDecoder();
    tail_ = std::move(tail);
    // Five bytes enter a 32-bit code, so the first, the encoder's initial cache, is shifted out.
    for (int i = 0; i < 5; ++i) code = (code << 8) | static_cast<std::uint32_t>(nextTailByte());
}

int TextRangeCoder::nextTailByte() {
    if (readPos_ < tail_.size()) return tail_[readPos_++];
    exhausted = true;
    return 0;
}

void TextRangeCoder::normalize() {
    while (range < (1u << 24)) {
        code = (code << 8) | static_cast<std::uint32_t>(nextTailByte());
        range <<= 8;
    }
}

}  // namespace korvo
