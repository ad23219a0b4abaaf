// The two probability scales of the models and the conversions between them:
// 12-bit probabilities (0..4095, a 1 times 4096) and logits (-2047..2047, in
// 1/256 of a natural-log odds ratio). Also the scaled logarithm of counts.
// Every table is built by integer procedures, so all builds agree exactly.
#pragma once

#include <cstdint>

namespace korvo {

struct LogisticTables {
    std::int16_t logit[4096];
    std::uint8_t log2[65536];
    LogisticTables();
};

extern const LogisticTables logisticTables;

// Probability for any logit; 0 below -2047 and 4095 above 2047.
inline int logistic(int x) {
    static constexpr int kPoints[33] = {1,    2,    3,    6,    10,   16,   27,   45,   73,   120,  194,
                                       310,  488,  747,  1101, 1546, 2047, 2549, 2994, 3348, 3607, 3785,
                                       3901, 3975, 4022, 4050, 4068, 4079, 4085, 4089, 4092, 4093, 4094};
    if (x > 2047) return 4095;
    if (x < -2047) return 0;
    int w = x & 127;
    int i = (x >> 7) + 16;
    return (kPoints[i] * (128 - w) + kPoints[i + 1] * w + 64) >> 7;
}

inline int logit(int p) { return logisticTables.logit[p]; }

// About 16 * log2(n) for n in 0..65535.
inline int scaledLog2(int n) { return logisticTables.log2[n]; }

}  // namespace korvo
