// Text encoder driver: writes one complete transformed stream (header,
// body, line-break tail) and back-patches its total length; starts over when
// the word encoder meets input that breaks the current options.
#pragma once

#include <cstdint>

#include "platform/File.hpp"

namespace korvo {

// Option bytes 1 and 2 of the stream header for an option word.
int optionByte1(std::int32_t options, int mode);
int optionByte2(std::int32_t options);

void encodeText(File& input, File& output, std::int32_t inputSize);

}  // namespace korvo
