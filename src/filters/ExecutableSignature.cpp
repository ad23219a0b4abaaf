#include "filters/ExecutableSignature.hpp"

#include "platform/ByteOrder.hpp"

namespace korvo {

namespace {
// ELF identification and header fields.
constexpr std::uint8_t kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr std::size_t kElfData = 5;          // EI_DATA: 1 little-endian, 2 big-endian
constexpr std::uint8_t kElfLittleEndian = 1;
constexpr std::size_t kElfMachine = 18;      // e_machine, two bytes in the file's byte order
constexpr std::uint16_t kElfMachine386 = 3;
constexpr std::uint16_t kElfMachineX86_64 = 62;
}  // namespace

bool isX86Executable(const std::uint8_t* header, std::size_t length) {
    if (length >= 2 && header[0] == 'M' && header[1] == 'Z') return true;
    if (length < kElfMachine + 2) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (header[i] != kElfMagic[i]) return false;
    if (header[kElfData] != kElfLittleEndian) return false;
    const std::uint16_t machine = readLittleEndian16(header + kElfMachine);
    return machine == kElfMachine386 || machine == kElfMachineX86_64;
}

}  // namespace korvo
