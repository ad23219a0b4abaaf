// ByteClasses: which bytes of the transformed body have a meaning of their
// own (escapeByte), which bytes codewords are made of (codeByte), and the
// rank of each codeword byte in ascending byte order.
#pragma once

#include <cstdint>

#include "textfilter/CharsetTables.hpp"

namespace korvo {

// Body byte codes.
constexpr int CODE_ESCAPE = 6;
constexpr int CODE_CRLF = 7;
constexpr int CODE_JOIN = 8;
constexpr int CODE_ALL_UPPER = 11;
constexpr int CODE_UPPER_END = 12;
constexpr int CODE_FIRST_UPPER = 127;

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
