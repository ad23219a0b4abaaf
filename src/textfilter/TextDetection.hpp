// Text detection: samples a candidate file, measures its character and line
// statistics, matches its words against the catalogued dictionaries and
// narrows the option word; also chooses the main and short dictionaries.
#pragma once

#include <cstdint>

#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

// One block of the sampling plan.
struct SampleBlock {
    std::int64_t start;
    std::int64_t length;
};

// The blocks sampled from a file of `size` bytes (none when there is nothing
// to sample); `nominal` receives the nominal sample size S.
int samplingPlan(std::int64_t size, int blockSize, int blockCount, SampleBlock* blocks, std::int64_t& nominal);

// Detects from the mode 3 option word, discovering the dictionaries first
// when the catalogue is empty: stores the choices in run.detection (and the
// short dictionary in run.previousShortDictIndex), returns the option word
// and leaves the file positioned at its start.
std::int32_t detectText(File& file, int blockSize, int blockCount, TextRun& run);

}  // namespace korvo
