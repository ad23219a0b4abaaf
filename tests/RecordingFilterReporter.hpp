// The recording reporter for filter tests and harnesses (see
// RecordingReporter.hpp).
#pragma once

#include "RecordingReporter.hpp"
#include "filters/FilterReporter.hpp"

namespace korvo::testing {

// Adds the filter's own reports to the recorded text reports, one line each in call order, so a
// test can compare the whole outcome as a string through take(). Progress is dropped and the
// integer passed with a system error is left out of its line.
class RecordingFilterReporter : public RecordingReports<FilterReporter> {
public:
    void progress(std::int64_t) override {}
    void systemError(const std::string& name, int) override { record("system error " + name); }
    void transformDiffers(int type, std::int64_t position, int original, int decoded) override {
        record("transform " + std::to_string(type) + " differs at " + std::to_string(position) + ": " +
               std::to_string(original) + " -> " + std::to_string(decoded));
    }
    void transformMisread(int type, std::int64_t read, std::int64_t written) override {
        record("transform " + std::to_string(type) + " reads " + std::to_string(read) + "/" + std::to_string(written));
    }
};

}  // namespace korvo::testing
