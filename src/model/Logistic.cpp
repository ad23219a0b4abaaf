/*
 * Builds the logarithm and logit tables once, at static construction, using integers only.
 */
#include "model/Logistic.hpp"

namespace korvo {

LogisticTables::LogisticTables() {
    log2[0] = 0;
    log2[1] = 0;
    std::uint32_t s = 14155776u;
    for (std::uint32_t n = 2; n < 65536; ++n) {
        s += 774541002u / (2 * n - 1);
        log2[n] = static_cast<std::uint8_t>(s >> 24);
    }

    int next = 0;
    for (int x = -2047; x <= 2047; ++x) {
        int v = logistic(x);
        // Each probability gets the smallest logit whose logistic() reaches it.
        for (int j = next; j <= v; ++j) logit[j] = static_cast<std::int16_t>(x);
        next = v + 1;
    }
    // logistic(2047) is 4094, so the loop never fills this entry.
    logit[4095] = 2047;
}

const LogisticTables logisticTables;

}  // namespace korvo
