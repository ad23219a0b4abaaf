// ByteOrder: the one place that knows how multi-byte numbers are laid out in
// bytes, and the wrapping 32-bit arithmetic of the format (sums and products
// taken modulo 2^32, as the format's signed 32-bit values wrap).
//
// Big-endian: segment headers, x86 stream headers, text stream headers and
// tails. Little-endian: the fields of BMP and TIFF headers, x86 operands and
// the fields of the integrity record after a new archive's body.
#pragma once

#include <cstdint>

namespace korvo {

constexpr std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

constexpr void writeBigEndian32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

constexpr std::uint32_t readLittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

constexpr std::uint16_t readLittleEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr void writeLittleEndian32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

constexpr void writeLittleEndian16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr std::uint64_t readLittleEndian64(const std::uint8_t* p) {
    return std::uint64_t{readLittleEndian32(p)} | (std::uint64_t{readLittleEndian32(p + 4)} << 32);
}

constexpr void writeLittleEndian64(std::uint8_t* p, std::uint64_t value) {
    writeLittleEndian32(p, static_cast<std::uint32_t>(value));
    writeLittleEndian32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

// a + b and a * b modulo 2^32, for values that the format lets wrap.
constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace korvo
