// The recording reporter for filter tests and harnesses (see
// RecordingReporter.hpp).
#pragma once

#include "RecordingReporter.hpp"
#include "filters/FilterReporter.hpp"

namespace korvo::testing {

class RecordingFilterReporter : public RecordingReports<FilterReporter> {
public:
    void progress(std::int64_t) override {}
    void systemError(const std::string& name, int) override { record("system error " + name); }
};

}  // namespace korvo::testing
