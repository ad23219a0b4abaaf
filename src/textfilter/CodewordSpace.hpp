// CodewordSpace: the four classes of codeword bytes and the number of words
// that codewords of one to four bytes can address. Class 1 (the lowest ranks)
// ends every codeword; the class of the first byte fixes the length.
#pragma once

#include <cstdint>

#include "textfilter/ByteClasses.hpp"

namespace korvo {

struct CodewordSpace {
    std::int32_t n1 = 64, n2 = 32, n3 = 16, n4 = 16;
    std::int32_t capacity = 559168;
    std::int32_t codesUpTo2 = 2112;
    std::int32_t codesUpTo3 = 34880;
    std::int32_t classStart3 = 96;
    std::int32_t classStart4 = 112;
    std::int32_t block2 = 2048;
    std::int32_t block3 = 32768;

    // Class sizes from the codeword bytes below 192, in 192..223, 224..239
    // and 240..255; when one has fewer than 4 bytes, an equal split of the
    // `count` codeword bytes steered by the dictionary's header number.
    void build(const ByteClasses& classes, int count, std::int64_t headerNumber);
    // Recomputes the derived values from n1..n4.
    void derive();
};

}  // namespace korvo
