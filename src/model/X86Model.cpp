#include "model/LevelTable.hpp"
#include "model/X86Model.hpp"

namespace korvo {

namespace {
constexpr int kEscape = 0x0F;         // two-byte opcode escape
constexpr int kOperandSize = 0x66;    // operand-size prefix
constexpr int kAddressSize = 0x67;    // address-size prefix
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
    const std::uint32_t prefix = (near == kEscape ? 1u : 0u) + (near == kOperandSize ? 2u : 0u) +
                                 (near == kAddressSize ? 3u : 0u) + (far == kEscape ? 4u : 0u) +
                                 (far == kOperandSize ? 8u : 0u) + (far == kAddressSize ? 12u : 0u);
    const auto opcode = static_cast<std::uint32_t>(s.byteBack(k + 1));
    const std::uint32_t modrm = i > 0 ? static_cast<std::uint32_t>(s.byteBack(k)) & 0xC7u : 0u;
    return prefix | (opcode << 4) | (modrm << 12) | (x << 20);
}

void X86Model::setContexts() {
    CodingState& s = state_;
    const auto last = static_cast<std::uint32_t>(s.byteBack(1));
    for (int i = 0; i < kContexts; ++i) x86Map_.setContext(instructionContext(s, i, i > 4 ? last : 0u));
}

}  // namespace korvo
