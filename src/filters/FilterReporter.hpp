// FilterReporter: what the filters report while an entry is coded, besides
// the text transform's own reports.
#pragma once

#include <cstdint>
#include <string>

#include "textfilter/TextReporter.hpp"

namespace korvo {

class FilterReporter : public TextReporter {
public:
    // Byte `position` of the entry being coded has been reached (see
    // progressDue).
    virtual void progress(std::int64_t position) = 0;
    // A system call on `name` failed with the errno value `error`.
    virtual void systemError(const std::string& name, int error) = 0;
    // The transform of segment type `type` is rejected for the entry (which
    // is then stored raw): its stream decoded byte `position` as `decoded`
    // instead of `original` ...
    virtual void transformDiffers(int type, std::int64_t position, int original, int decoded) = 0;
    // ... or decoded every byte but read `read` of the `written` bytes of
    // its stream.
    virtual void transformMisread(int type, std::int64_t read, std::int64_t written) = 0;

protected:
    ~FilterReporter() = default;
};

// The positions progress is reported at: every 16 KiB of an entry, from the
// first 16 KiB on.
constexpr bool progressDue(std::int64_t position) { return position > 0 && (position & 0x3FFF) == 0; }

inline void reportProgress(FilterReporter& report, std::int64_t position) {
    if (progressDue(position)) report.progress(position);
}

}  // namespace korvo
