#include "filters/X86Filter.hpp"

#include <cstring>

#include "model/ModelArray.hpp"

namespace korvo {

namespace {
constexpr std::int32_t kBlock = 65536;
constexpr std::uint8_t kJfif[8] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

inline std::uint32_t signExtend25(std::uint32_t v) {
    v &= 0x1FFFFFFu;
    return (v & 0x1000000u) ? (v | 0xFE000000u) : v;
}

void putBigEndian(File& f, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) f.putByte(static_cast<int>((v >> shift) & 255));
}
}  // namespace

void X86Filter::encodeBlock(std::uint8_t* b, std::int32_t count, std::int32_t blockStart, std::int32_t limit) {
    for (std::int32_t i = count - 1; i >= 4; --i) {
        if ((b[i - 4] == 0xE8 || b[i - 4] == 0xE9) && (b[i] == 0x00 || b[i] == 0xFF) &&
            static_cast<std::int64_t>(blockStart) + i + 1 < limit) {
            std::uint32_t v = static_cast<std::uint32_t>(b[i - 3]) | (static_cast<std::uint32_t>(b[i - 2]) << 8) |
                              (static_cast<std::uint32_t>(b[i - 1]) << 16) | (static_cast<std::uint32_t>(b[i]) << 24);
            v = signExtend25(v + static_cast<std::uint32_t>(blockStart + i + 1));
            b[i - 3] = static_cast<std::uint8_t>(v);
            b[i - 2] = static_cast<std::uint8_t>(v >> 8);
            b[i - 1] = static_cast<std::uint8_t>(v >> 16);
            b[i] = static_cast<std::uint8_t>(v >> 24);
        }
    }
}

std::int32_t X86Filter::findLimit(const std::uint8_t* data, std::int32_t n) {
    for (std::int32_t j = 7; j < n; ++j)
        if (std::memcmp(data + j - 7, kJfif, 8) == 0) return j - 8;
    return n;
}

void X86Filter::encode(File& input, std::int32_t length) {
    ModelArray<std::uint8_t> buffer(kBlock);
    putBigEndian(*tempFile, static_cast<std::uint32_t>(length));

    // The JFIF stop: the last eight bytes read form an APP0 "JFIF" header.
    std::int32_t limit = length;
    std::uint8_t last[8] = {};
    for (std::int32_t j = 0; j < length; ++j) {
        std::memmove(last, last + 1, 7);
        last[7] = static_cast<std::uint8_t>(input.getByte());
        if (j >= 7 && std::memcmp(last, kJfif, 8) == 0) {
            limit = j - 8;
            break;
        }
    }
    putBigEndian(*tempFile, static_cast<std::uint32_t>(limit));
    input.rewind();

    for (std::int64_t start = 0; start < length; start += kBlock) {
        auto count = static_cast<std::int32_t>(input.read(buffer.data(), kBlock));
        encodeBlock(buffer.data(), count, static_cast<std::int32_t>(start), limit);
        tempFile->write(buffer.data(), static_cast<std::size_t>(count));
        if (count < kBlock) break;
    }
}

int X86Filter::decode() {
    while (q_ < -4) {
        length_ = static_cast<std::int32_t>((static_cast<std::uint32_t>(length_) << 8) +
                                            static_cast<std::uint32_t>(sourceByte() & 255));
        ++q_;
    }
    while (q_ < 0) {
        limit_ = static_cast<std::int32_t>((static_cast<std::uint32_t>(limit_) << 8) +
                                           static_cast<std::uint32_t>(sourceByte() & 255));
        ++q_;
    }
    while (q_ < length_ && buffered_ < 5) {
        std::memmove(window_ + 1, window_, 4);
        window_[0] = static_cast<std::uint8_t>(sourceByte());
        ++buffered_;
        ++q_;
    }
    if (buffered_ == 5 && (window_[4] == 0xE8 || window_[4] == 0xE9) && (window_[0] == 0x00 || window_[0] == 0xFF) &&
        ((q_ - 5) >> 16) == ((q_ - 1) >> 16) && q_ < limit_) {
        std::uint32_t v = (static_cast<std::uint32_t>(window_[0]) << 24) | (static_cast<std::uint32_t>(window_[1]) << 16) |
                          (static_cast<std::uint32_t>(window_[2]) << 8) | static_cast<std::uint32_t>(window_[3]);
        v = signExtend25(v - static_cast<std::uint32_t>(q_));
        window_[3] = static_cast<std::uint8_t>(v);
        window_[2] = static_cast<std::uint8_t>(v >> 8);
        window_[1] = static_cast<std::uint8_t>(v >> 16);
        window_[0] = static_cast<std::uint8_t>(v >> 24);
    }
    if (buffered_ == 0) return -1;
    --buffered_;
    return window_[buffered_];
}

}  // namespace korvo
