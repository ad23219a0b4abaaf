// A millisecond clock for the statistics line.
#pragma once

#include <cstdint>

namespace korvo {

// Milliseconds from an arbitrary fixed point; only differences are meaningful.
std::int64_t clockMilliseconds();

}  // namespace korvo
