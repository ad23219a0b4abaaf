/*
 * Runs isX86Executable over a table of headers. The ELF ones come from elfHeader, which varies
 * class, byte order and machine, and each case carries the expected answer and a label that names
 * it when the check fails.
 */
#include "filters/ExecutableSignature.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo {
namespace {

// The first 20 bytes of an ELF header: identification, type, machine.
std::vector<std::uint8_t> elfHeader(std::uint8_t elfClass, std::uint8_t data, std::uint16_t machine) {
    std::vector<std::uint8_t> h{0x7F, 'E', 'L', 'F', elfClass, data, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    // Data 2 stores the machine high byte first, so 62 becomes 00 3E at offsets 18 and 19; any
    // other value gives 3E 00.
    if (data == 2) {
        h[18] = static_cast<std::uint8_t>(machine >> 8);
        h[19] = static_cast<std::uint8_t>(machine);
    } else {
        h[18] = static_cast<std::uint8_t>(machine);
        h[19] = static_cast<std::uint8_t>(machine >> 8);
    }
    return h;
}

struct SignatureCase {
    std::string what;
    std::vector<std::uint8_t> header;
    bool x86;
};

TEST(ExecutableSignature, TakesMzAndLittleEndianX86ElfOnly) {
    // The 19 bytes left still hold the machine's low byte, 62, so only the missing high byte can
    // rule this header out.
    std::vector<std::uint8_t> cut = elfHeader(2, 1, 62);
    cut.pop_back();
    const std::vector<SignatureCase> cases{
        {"MZ", {'M', 'Z'}, true},
        {"MZ with more", {'M', 'Z', 0x90, 0, 3}, true},
        {"lone M", {'M'}, false},
        {"ZM", {'Z', 'M'}, false},
        {"ELF x86-64", elfHeader(2, 1, 62), true},
        {"ELF i386", elfHeader(1, 1, 3), true},
        {"ELF x86-64 big-endian", elfHeader(2, 2, 62), false},
        {"ELF SPARC big-endian", elfHeader(1, 2, 2), false},
        {"ELF ARM", elfHeader(1, 1, 40), false},
        {"ELF AArch64", elfHeader(2, 1, 183), false},
        {"ELF machine 62 in the high byte", elfHeader(2, 1, 62 << 8), false},
        {"ELF cut inside the machine", cut, false},
        {"not ELF magic", {0x7F, 'E', 'L', 'G', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 62, 0}, false},
        {"empty", {}, false},
    };
    // An empty vector may hand over a null pointer with size 0.
    for (const SignatureCase& c : cases)
        EXPECT_EQ(isX86Executable(c.header.data(), c.header.size()), c.x86) << c.what;
}

}  // namespace
}  // namespace korvo
