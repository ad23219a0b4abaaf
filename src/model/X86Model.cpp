#include "model/LevelTable.hpp"
#include "model/X86Model.hpp"

#include <array>

namespace korvo {

namespace {
constexpr int kEscape = 0x0F;         // two-byte opcode escape
constexpr int kOperandSize = 0x66;    // operand-size prefix
constexpr int kAddressSize = 0x67;    // address-size prefix
// The prefix code of a byte before a presumed opcode: escape 1, operand
// size 2, address size 3, any other byte 0.
constexpr auto kPrefixCodes = [] {
    std::array<std::uint8_t, 256> t{};
    t[kEscape] = 1;
    t[kOperandSize] = 2;
    t[kAddressSize] = 3;
    return t;
}();
}  // namespace

X86Model::X86Model(CodingState& state)
    : state_(state), x86Map_(state, levelSizes(state.level).x86MapBytes, kContexts) {}

std::int64_t X86Model::bookedBytes(int level) {
    return ContextMap::bookedBytes(levelSizes(level).x86MapBytes, kContexts);
}

std::uint32_t X86Model::instructionContext(const CodingState& s, int i, std::uint32_t x) {
    const auto k = static_cast<std::uint32_t>(i);
    const int near = s.byteBack(k + 2);
    const int far = s.byteBack(k + 3);
    // The near byte sets bits 0 and 1, the far byte bits 2 and 3. After 66 0F AF C8, i = 1 gives
    // prefix 9 and context 0xC0AF9.
    const std::uint32_t prefix = (near == kEscape ? 1u : 0u) + (near == kOperandSize ? 2u : 0u) +
                                 (near == kAddressSize ? 3u : 0u) + (far == kEscape ? 4u : 0u) +
                                 (far == kOperandSize ? 8u : 0u) + (far == kAddressSize ? 12u : 0u);
    const auto opcode = static_cast<std::uint32_t>(s.byteBack(k + 1));
    // The mask drops the middle reg field. For i = 0 the byte after the opcode is still to come.
    const std::uint32_t modrm = i > 0 ? static_cast<std::uint32_t>(s.byteBack(k)) & 0xC7u : 0u;
    return prefix | (opcode << 4) | (modrm << 12) | (x << 20);
}

void X86Model::setContexts() {
    // instructionContext for every i, each of the bytes 1 to kContexts + 2
    // back read once and its prefix code (escape 1, operand size 2,
    // address size 3) found once.
    const CodingState& s = state_;
    std::uint32_t back[kContexts + 3];
    std::uint32_t prefix[kContexts + 3];
    for (int k = 1; k <= kContexts + 2; ++k) {
        const auto v = static_cast<std::uint8_t>(s.byteBack(static_cast<std::uint32_t>(k)));
        back[k] = v;
        prefix[k] = kPrefixCodes[v];
    }
    const std::uint32_t last = back[1] << 20;
    std::uint32_t contexts[kContexts];
    for (int i = 0; i < kContexts; ++i) {
        const std::uint32_t modrm = i > 0 ? back[i] & 0xC7u : 0u;
        contexts[i] = prefix[i + 2] + 4u * prefix[i + 3] + (back[i + 1] << 4) + (modrm << 12) + (i > 4 ? last : 0u);
    }
    x86Map_.setContexts(contexts, kContexts);
}

}  // namespace korvo
