// ModelMemory: what the model tables of one run share when they are created:
// the account their bytes are booked in, the input they are set up for
// (which decides huge pages), where their large blocks come from, and a
// setting for tests that forces the bucket pools. The run owns it (inside
// its CodingState); no table reads it after its creation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Logistic.hpp"
#include "model/MemoryAccount.hpp"

namespace korvo {

// Where the large tables come from. By default each is mapped from the
// kernel when created and unmapped when destroyed. A process that creates
// the same tables over and over (a fuzzing harness runs the whole program per
// input) can give its runs a provider that keeps blocks between runs:
// `obtain` gives a block of `bytes` bytes, zero-filled when `zeroed` (nullptr
// on failure), `give` takes back a block obtained with the same size; tables
// of fewer than `smallestBytes` bytes are allocated as usual. A provider
// outlives every table it gave a block to, and when runs in several threads
// share one, its calls must be safe to make at once.
struct TableMemory {
    void* (*obtain)(std::size_t bytes, bool zeroed);
    void (*give)(void* block, std::size_t bytes);
    std::int64_t smallestBytes;
};

struct TablePaging {
    // About four touches per 4 KiB page of the table, `touches` being how
    // often the input touches it at scattered places: by then nearly every
    // page has been touched, so a huge page holds no more memory than its
    // small pages would, and costs one fault instead of 512.
    static bool hugePagesPayFor(std::int64_t tableBytes, std::int64_t touches) {
        return touches >= tableBytes / 1024;
    }
};

// The tables every run reads without creating them, booked in each run's
// account from its start: the logistic tables (one immutable copy for the
// process) and the generator's 256 bytes.
inline constexpr std::int64_t kFixedTableBytes = std::int64_t{sizeof(LogisticTables)} + 256;

struct ModelMemory {
    explicit ModelMemory(const TableMemory* tables = nullptr) : provider(tables) { account.book(kFixedTableBytes); }
    ModelMemory(const ModelMemory&) = delete;
    ModelMemory& operator=(const ModelMemory&) = delete;

    // A table the expected input touches about once a byte.
    bool hugePagesPay(std::int64_t tableBytes) const { return TablePaging::hugePagesPayFor(tableBytes, expectedInput); }

    MemoryAccount account;
    // Bytes the run is expected to code (every entry's size, set by the
    // predictor before it creates its tables); 0 asks for no huge pages.
    std::int64_t expectedInput = 0;
    // For tests: a positive value starts every context map in a bucket pool
    // of that many buckets whatever the input, a negative one in none.
    std::int64_t forcedPoolBuckets = 0;
    const TableMemory* provider = nullptr;
};

}  // namespace korvo
