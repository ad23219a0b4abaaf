// The temporary name a file is written under beside its final name (a new
// archive, an extracted entry): "<leaf>.korvo-" and six random letters. A
// leaf too long to take the suffix is cut short first, so that the whole
// stays within the longest name a directory entry may have.
#pragma once

#include <cstddef>
#include <string>

namespace korvo {

constexpr std::size_t kNameMax = 255;  // bytes of one component on the file systems korvo meets
constexpr std::size_t kTemporaryLetters = 6;

// "<leaf>.korvo-", with the leaf cut to leave room for the random letters.
std::string temporaryStem(const std::string& leaf);

// The mkstemp pattern of the temporary file beside `path` (a path relative to
// the current directory, or absolute): its directory part kept, its last
// component given the temporary stem, then "XXXXXX".
std::string temporaryPattern(const std::string& path);

}  // namespace korvo
