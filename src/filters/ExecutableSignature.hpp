// ExecutableSignature: recognises the programs that take the x86 transform
// and the x86 model from their first bytes: files that begin with "MZ" (DOS
// and Windows programs), and ELF programs and libraries for x86 and x86-64
// in little-endian byte order (Linux and the BSDs). ELF files for other
// machines, or big-endian ones, are not x86 code and stay untransformed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvo {

// How many leading bytes isX86Executable looks at.
constexpr std::size_t kExecutableSignatureBytes = 20;

// `header` holds the first `length` bytes of a file (fewer than
// kExecutableSignatureBytes when the file is shorter).
bool isX86Executable(const std::uint8_t* header, std::size_t length);

}  // namespace korvo
