#include "model/X86Model.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/CodingHarness.hpp"

namespace korvo {
namespace {

using Driver = testing::ModelDriver<X86Model>;

// The expected value holds x from bit 20, the masked ModR/M from bit 12, the opcode from bit 4 and
// two prefix codes below. 0F counts 1, 66 counts 2 and 67 counts 3; the byte next to the opcode
// takes the low two bits, so 66 0F gives 2 << 2 | 1 = 9.
struct InstructionCase {
    const char* name;
    std::uint8_t bytes[4];  // most recent last
    int i;
    std::uint32_t x;
    std::uint32_t expected;
};

class X86InstructionContext : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(X86InstructionContext, PrefixOpcodeAndModrm) {
    const InstructionCase& c = GetParam();
    Driver d;
    for (std::uint8_t b : c.bytes) d.byte(b);
    EXPECT_EQ(X86Model::instructionContext(d.state, c.i, c.x), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, X86InstructionContext,
    ::testing::Values(
        // 66 0F 8B 45: operand-size prefix, escape, opcode 8B, ModR/M 45.
        InstructionCase{"OperandSizeEscape", {0x66, 0x0F, 0x8B, 0x45}, 1, 0, 0x458B9u},
        // i = 0: the last byte is the opcode, no ModR/M.
        InstructionCase{"LastByteAsOpcode", {0x00, 0x67, 0x0F, 0x8B}, 0, 0, (0x8Bu << 4) | 12u | 1u},
        // The mod and r/m fields only: C7 masks out the reg field.
        InstructionCase{"RegFieldMasked", {0x00, 0x00, 0x89, 0xFF}, 1, 0, (0xC7u << 12) | (0x89u << 4)},
        InstructionCase{"AddressSizeNear", {0x00, 0x67, 0x8B, 0x04}, 1, 0, (0x04u << 12) | (0x8Bu << 4) | 3u},
        InstructionCase{"LastByteAbove", {0x00, 0x66, 0x8B, 0x04}, 1, 0x5A, (0x5Au << 20) | (0x04u << 12) | (0x8Bu << 4) | 2u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(X86Model, RegistersTwelveOffsetsLaterOnesWithTheLastByte) {
    Driver d;
    d.bytes("\x55\x89\xE5\x83\xEC\x18\x8B\x45\x08\x89\x44\x24\x04\xE8");
    const ContextMap& map = d.model->map();
    ASSERT_EQ(map.setCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Offsets 0 to 4 pass 0; from 5 on the newest byte, E8, goes in.
        const std::uint32_t x = i > 4 ? 0xE8u : 0u;
        EXPECT_EQ(map.contextHash(i),
                  ContextMap::finalise(X86Model::instructionContext(d.state, i, x), static_cast<std::uint32_t>(i)))
            << "offset " << i;
    }
}

// Prefix bytes (escape, operand size, address size) at every offset of the
// twelve: each registered context is the instruction context of its offset.
TEST(X86Model, RegisteredContextsWithPrefixesAtEveryOffset) {
    const std::uint8_t prefixes[3] = {0x0F, 0x66, 0x67};
    for (int at = 0; at < 16; ++at) {
        Driver d;
        for (int k = 0; k < 16; ++k) d.byte(k == at ? prefixes[at % 3] : k == at + 1 ? prefixes[(at + 1) % 3] : 0x8B);
        const ContextMap& map = d.model->map();
        ASSERT_EQ(map.setCount(), 12);
        const auto last = static_cast<std::uint32_t>(d.state.byteBack(1));
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(map.contextHash(i), ContextMap::finalise(X86Model::instructionContext(d.state, i, i > 4 ? last : 0u),
                                                               static_cast<std::uint32_t>(i)))
                << "prefix at byte " << at << ", offset " << i;
    }
}

TEST(X86Model, AddsTwelveContexts) {
    Driver d;
    d.byte(0x90);
    // Twelve contexts of six inputs each make 72.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bit(1), 72);
}

}  // namespace
}  // namespace korvo
