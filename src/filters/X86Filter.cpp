/*
 * Turns call and jump displacements into file positions when encoding and back when decoding.
 * encode() reads the input twice, first for the stop offset, then block by block; decode() works
 * on a sliding window of five bytes. Both must agree on block borders and stop offset. The encoder
 * goes through a block from its end down and the decoder from its start up, so overlapping
 * operands are undone in the reverse order of their rewriting.
 */
#include "filters/X86Filter.hpp"

#include <cstring>

#include "model/CodingState.hpp"
#include "model/ModelArray.hpp"
#include "platform/ByteOrder.hpp"

namespace korvo {

namespace {
constexpr std::int32_t kBlock = 65536;
constexpr std::uint8_t kJfif[8] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

// Keeps 25 bits and copies bit 24 upward, so the top byte is again 00 or FF and decode()
// recognises the operand: 0x01000000 becomes 0xFF000000.
inline std::uint32_t signExtend25(std::uint32_t v) {
    v &= 0x1FFFFFFu;
    return (v & 0x1000000u) ? (v | 0xFE000000u) : v;
}

bool isCallOrJump(std::uint8_t opcode) { return opcode == 0xE8 || opcode == 0xE9; }
bool isNearDisplacementTop(std::uint8_t top) { return top == 0x00 || top == 0xFF; }
}  // namespace

void X86Filter::encodeBlock(std::uint8_t* b, std::int32_t count, std::int32_t blockStart, std::int32_t limit) {
    for (std::int32_t i = count - 1; i >= 4; --i) {
        if (isCallOrJump(b[i - 4]) && isNearDisplacementTop(b[i]) &&
            static_cast<std::int64_t>(blockStart) + i + 1 < limit) {
            // blockStart + i + 1 is the offset just after the instruction. An E8 at offset 0 with
            // displacement 0x10 has i = 4 and is stored as 0x10 + 5 = 0x15.
            const std::uint32_t v = readLittleEndian32(b + i - 3);
            writeLittleEndian32(b + i - 3, signExtend25(v + static_cast<std::uint32_t>(blockStart + i + 1)));
        }
    }
}

std::int32_t X86Filter::findLimit(File& input, std::int32_t length) {
    // The last eight bytes read, oldest first.
    std::uint8_t last[8] = {};
    for (std::int32_t j = 0; j < length; ++j) {
        std::memmove(last, last + 1, 7);
        last[7] = static_cast<std::uint8_t>(input.getByte());
        if (j >= 7 && std::memcmp(last, kJfif, 8) == 0) return j - 8;
    }
    return length;
}

void X86Filter::encode(File& input, std::int32_t length, File& output) {
    ModelArray<std::uint8_t> buffer(state.memory, kBlock);
    output.writeBigEndian32(static_cast<std::uint32_t>(length));
    const std::int32_t limit = findLimit(input, length);
    output.writeBigEndian32(static_cast<std::uint32_t>(limit));
    input.rewind();

    for (std::int64_t start = 0; start < length; start += kBlock) {
        auto count = static_cast<std::int32_t>(input.read(buffer.data(), kBlock));
        encodeBlock(buffer.data(), count, static_cast<std::int32_t>(start), limit);
        output.write(buffer.data(), static_cast<std::size_t>(count));
        if (count < kBlock) break;
    }
}

int X86Filter::decode() {
    if (!headerRead_) {
        std::uint8_t header[8];
        for (std::uint8_t& b : header) b = static_cast<std::uint8_t>(sourceByte() & 255);
        length_ = static_cast<std::int32_t>(readBigEndian32(header));
        limit_ = static_cast<std::int32_t>(readBigEndian32(header + 4));
        headerRead_ = true;
    }
    while (q_ < length_ && buffered_ < 5) {
        std::memmove(window_ + 1, window_, 4);
        window_[0] = static_cast<std::uint8_t>(sourceByte());
        ++buffered_;
        ++q_;
    }
    // window_[4] is the oldest byte: an opcode whose operand, newest byte
    // first, fills window_[0..3], all in one block and before the stop.
    if (buffered_ == 5 && isCallOrJump(window_[4]) && isNearDisplacementTop(window_[0]) &&
        ((q_ - 5) >> 16) == ((q_ - 1) >> 16) && q_ < limit_) {
        // The window holds the operand backwards, so a big-endian read gives its little-endian
        // value. With q_ = 5, a stored 0x15 becomes 0x10 again.
        const std::uint32_t v = readBigEndian32(window_);
        writeBigEndian32(window_, signExtend25(v - static_cast<std::uint32_t>(q_)));
    }
    if (buffered_ == 0) return -1;
    --buffered_;
    return window_[buffered_];
}

}  // namespace korvo
