// How far the body loop has come, for a progress display: `done` of
// `total`, in the run's own measure (the archive's body bytes when it is
// decoded, the stored files' bytes when it is written).
#pragma once

#include <cstdint>

namespace korvo {

class BodyProgress {
public:
    virtual void reached(std::int64_t done, std::int64_t total) = 0;

protected:
    ~BodyProgress() = default;
};

}  // namespace korvo
