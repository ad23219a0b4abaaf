// X86Filter: the call/jump transform of files that begin with "MZ". The
// 32-bit displacement after an E8 (call) or E9 (jump) whose top byte is 00 or
// FF becomes an address relative to the start of the file, block by block of
// 64 KiB, up to an embedded JFIF image. The stream is the original length and
// the stop offset (both big-endian) followed by the rewritten bytes.
#pragma once

#include <cstdint>

#include "filters/Filter.hpp"

namespace korvo {

class X86Filter : public Filter {
public:
    using Filter::Filter;
    void encode(File& input, std::int32_t length, File& output) override;
    int decode() override;

    // The stop offset of `length` bytes of `input` read from its current
    // position: 8 before the end of the first APP0 "JFIF" header (-1 for one
    // at the very start), or `length` when there is none.
    static std::int32_t findLimit(File& input, std::int32_t length);
    // Rewrites one block in place, descending, as the encoder does.
    static void encodeBlock(std::uint8_t* block, std::int32_t count, std::int32_t blockStart, std::int32_t limit);

private:
    bool headerRead_ = false;
    std::int32_t q_ = 0;  // transformed body bytes taken
    std::int32_t length_ = 0;
    std::int32_t buffered_ = 0;
    std::int32_t limit_ = 0;
    std::uint8_t window_[5] = {};  // entry 0 is the newest byte
};

}  // namespace korvo
