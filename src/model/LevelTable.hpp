// LevelTable: what the compression level fixes. Every model table takes its
// size from here (M = 65536 << level bytes is the unit), and bookedBytes()
// adds up what each model says its tables book in the MemoryAccount (a
// bookedBytes beside each constructor), so the usage text and
// the README can quote the same figures the models allocate.
#pragma once

#include <cstdint>

namespace korvo {

struct LevelSizes {
    std::int64_t unit;              // M
    std::int64_t historyBytes;      // the history of coded bytes, 8M
    std::int64_t orderMapBytes;     // the predictor's order-n context map, 32M
    std::int64_t runMapBytes;       // each of its three run maps, M
    std::int64_t matchEntries;      // the match model's table, M entries of 4 bytes
    std::int64_t bitmapMapBytes;    // the bitmap model's context map, 4M
    std::int64_t jpegSlots;         // the JPEG model's slot table, M slots of 9 bytes
    bool generalModels;             // sparse, record, word, indirect, x86, bilevel
    std::int64_t sparseMapBytes[2]; // 4M and M
    std::int64_t recordMapBytes;    // 4M
    std::int64_t wordMapBytes;      // 32M
    std::int64_t indirectMapBytes;  // 4M
    std::int64_t x86MapBytes;       // 2M
};

constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 9;

constexpr LevelSizes levelSizes(int level) {
    const std::int64_t m = std::int64_t{65536} << level;
    return LevelSizes{m, 8 * m, 32 * m, m, m, 4 * m, m, level >= 4, {4 * m, m}, 4 * m, 32 * m, 4 * m, 2 * m};
}

// Bytes booked at `level` once every model has been created (the x86,
// bilevel and JPEG models included, which only data of their kind creates),
// with the fixed tables of the logistic functions and the generator. Level
// 0 codes nothing: the history and the fixed tables.
std::int64_t bookedBytes(int level);

// bookedBytes in MiB, rounded to the nearest: the figure the usage text and
// the out-of-memory message quote.
std::int64_t bookedMebibytes(int level);

}  // namespace korvo
