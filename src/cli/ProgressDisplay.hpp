// The progress of a run on a terminal: the percentage of the whole run's
// bytes and an estimate of the time left ("  42% ~1:05"), shown in place at
// the end of the current line and redrawn at most ten times a second. The
// field is as wide as the per-file results that end the line, which print
// over it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/BodyProgress.hpp"

namespace korvo {

class ProgressDisplay final : public BodyProgress {
public:
    // `out` is the terminal; `startMs` the run's start on the millisecond clock.
    ProgressDisplay(std::FILE* out, std::int64_t startMs) : out_(out), startMs_(startMs) {}

    void reached(std::int64_t done, std::int64_t total) override;
    // Blanks the field when nothing has printed over it.
    void clear();

    // The field for `done` of `total` bytes after `elapsedMs`: eleven
    // characters, the time left once a second has passed.
    static std::string field(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

private:
    std::FILE* out_;
    std::int64_t startMs_;
    std::int64_t lastShownMs_ = -1;  // none shown yet
    bool shown_ = false;
};

}  // namespace korvo
