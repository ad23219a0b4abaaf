// What the body loop tells about its progress: where each entry starts in
// the sizes of the whole run, and, every 16 KiB, the position reached within
// the entry (a transformed entry counts its transformed bytes, so a position
// can pass the entry's size or start again from 0).
#pragma once

#include <cstdint>

namespace korvo {

class BodyProgress {
public:
    // `before` bytes of `total` are done; the next entry holds `size`.
    virtual void entryStarted(std::int64_t before, std::int64_t size, std::int64_t total) = 0;
    virtual void position(std::int64_t position) = 0;

protected:
    ~BodyProgress() = default;
};

}  // namespace korvo
