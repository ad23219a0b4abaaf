// The progress of a run on a terminal, on standard error: the percentage of
// the whole run's bytes and an estimate of the time left ("  42% ~1:05"),
// redrawn at most ten times a second. When standard output is the same
// terminal, the field stands at the end of the entry's line being printed;
// otherwise (standard output redirected, or silenced by --test) it has a
// line of its own. The field is erased before anything else is written
// (see clear), so no output line carries it or the blanks that erase it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/BodyProgress.hpp"

namespace korvo {

class ProgressDisplay final : public BodyProgress {
public:
    enum class Place {
        EndOfLine,  // after the text standard output holds, backed over
        OwnLine,    // a line of its own, returned to its start
    };

    // `out` is the terminal; `startMs` the run's start on the millisecond clock.
    ProgressDisplay(std::FILE* out, Place place, std::int64_t startMs) : out_(out), place_(place), startMs_(startMs) {}

    void reached(std::int64_t done, std::int64_t total) override;
    // Erases the field if it is shown, leaving the cursor where it stood
    // before the field was drawn.
    void clear();
    // Before standard output is written: erases the field when it stands on
    // the line standard output continues.
    void beforeOutput() {
        if (place_ == Place::EndOfLine) clear();
    }

    // The field for `done` of `total` bytes after `elapsedMs`: eleven
    // characters, the time left once a second has passed.
    static std::string field(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

private:
    std::FILE* out_;
    Place place_;
    std::int64_t startMs_;
    std::int64_t lastShownMs_ = -1;  // none shown yet
    bool shown_ = false;
};

}  // namespace korvo
