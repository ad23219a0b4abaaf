/*
 * Checks the byte-order readers and writers and the wrapping 32-bit arithmetic against fixed
 * values.
 */
#include "platform/ByteOrder.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace korvo {
namespace {

TEST(ByteOrder, ReadsAndWritesBothOrders) {
    const std::uint8_t bytes[4] = {0x12, 0x34, 0x56, 0xF8};
    EXPECT_EQ(readBigEndian32(bytes), 0x123456F8u);
    EXPECT_EQ(readLittleEndian32(bytes), 0xF8563412u);
    EXPECT_EQ(readLittleEndian16(bytes + 2), 0xF856u);

    std::uint8_t out[4] = {};
    // Writing in one order and reading in the other must reverse the bytes: 0xF8563412 written
    // big-endian is F8 56 34 12, which reads little-endian as 0x123456F8.
    writeBigEndian32(out, 0xF8563412u);
    EXPECT_EQ(readLittleEndian32(out), 0x123456F8u);
    writeLittleEndian32(out, 0xF8563412u);
    EXPECT_EQ(readBigEndian32(out), 0x123456F8u);
}

TEST(ByteOrder, ArithmeticWrapsModulo2To32) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(wrapAdd(kMax, 1), kMin);
    EXPECT_EQ(wrapAdd(kMin, -1), kMax);
    EXPECT_EQ(wrapMul(0x10000, 0x10000), 0);
    // 3 * (2^31 - 1) is 2^32 + 2^31 - 3, which wraps to 2^31 - 3.
    EXPECT_EQ(wrapMul(kMax, 3), kMax - 2);
}

}  // namespace
}  // namespace korvo
