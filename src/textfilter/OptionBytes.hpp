// OptionBytes: the two option bytes of a transformed stream's header, the one
// codec of the option word used by both the encoder and the decoder. Byte 1
// holds the mode in its low two bits.
#pragma once

#include <cstdint>
#include <optional>

namespace korvo {

struct OptionBytes {
    int first;
    int second;
};

// The bytes of a mode 3 stream coded with `options`.
OptionBytes encodeOptionBytes(std::int32_t options);

// The option word a stream with these bytes is decoded with (the consistency
// rule applied), or none when they cannot come from this system's encoder:
// a mode other than 3, or a bit it never sets.
std::optional<std::int32_t> decodeOptionBytes(int first, int second);

}  // namespace korvo
