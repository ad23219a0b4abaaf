// ByteClasses: which bytes of the transformed body have a meaning of their
// own (escapeByte), which bytes codewords are made of (codeByte), and the
// rank of each codeword byte in ascending byte order.
#pragma once

#include <cstdint>

#include "textfilter/CharsetTables.hpp"

namespace korvo {

// The bytes with a meaning of their own in the transformed body.
constexpr int kEscapeCode = 6;       // the next byte is a literal
constexpr int kCrLfCode = 7;         // a CR LF pair that the line-break model does not code
constexpr int kJoinCode = 8;         // drops the space before punctuation inserted by word modelling
constexpr int kAllUpperCode = 11;    // the letters up to the next non-letter are upper case
constexpr int kUpperEndCode = 12;    // ends an upper-case run; drops one following space
constexpr int kFirstUpperCode = 127; // the next letter is upper case

struct ByteClasses {
    std::int32_t escapeByte[256];
    std::int32_t codeByte[256];
    std::int32_t codeByteRank[256];
    std::int32_t rankCodeByte[256];

    ByteClasses() { build(CharsetTables{}, 0, 0); }
    // Rebuilds the tables for charset pair cs and the option word; returns
    // the number of codeword bytes (0 without a dictionary).
    int build(const CharsetTables& charsets, int cs, std::int32_t options);
};

}  // namespace korvo
