/*
 * Reads the steady clock in whole milliseconds, so differences never go negative.
 */
#include "platform/Clock.hpp"

#include <chrono>

namespace korvo {

std::int64_t clockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace korvo
