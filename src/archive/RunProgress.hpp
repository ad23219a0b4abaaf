// The run's progress from the positions the filters reach. Decoding, the
// coder's place in the body measures it exactly; coding a new archive, the
// entry's position against its size does (a transformed entry's shorter
// stream leaves its last part to the end of the entry).
#pragma once

#include <cstdint>
#include <string>

#include "archive/BodyProgress.hpp"
#include "filters/FilterReporter.hpp"
#include "platform/File.hpp"

namespace korvo {

class RunProgress {
public:
    // `archive` is at the start of the body; `total` is the run's measure:
    // the body's bytes when decoding, the entries' sizes when coding.
    RunProgress(BodyProgress& shown, File& archive, bool decoding, std::int64_t total);
    // An entry of `size` bytes begins after `before` bytes of entries.
    void entryStarted(std::int64_t before, std::int64_t size);
    void position(std::int64_t position);

private:
    BodyProgress& shown_;
    File& archive_;
    bool decoding_;
    std::int64_t bodyStart_;
    std::int64_t total_ = 0;
    std::int64_t before_ = 0;
    std::int64_t size_ = 0;
    std::int64_t furthest_ = 0;
};

// The run's reporter for the filters of the body, with the positions they
// reach turned into the run's progress (when there is a display for it).
class ProgressRelay final : public FilterReporter {
public:
    ProgressRelay(FilterReporter& to, RunProgress* run) : to_(to), run_(run) {}
    // From now on the positions go to `run`.
    void follow(RunProgress& run) { run_ = &run; }
    void progress(std::int64_t position) override {
        if (run_) run_->position(position);
    }
    void systemError(const std::string& name, int error) override { to_.systemError(name, error); }
    void transformDiffers(int type, std::int64_t position, int original, int decoded) override {
        to_.transformDiffers(type, position, original, decoded);
    }
    void transformMisread(int type, std::int64_t read, std::int64_t written) override {
        to_.transformMisread(type, read, written);
    }
    void corruptStream(CorruptPart part) override { to_.corruptStream(part); }
    void codewordNotEnded() override { to_.codewordNotEnded(); }
    void dictionaryNotOpened(const std::string& path) override { to_.dictionaryNotOpened(path); }
    void charsetLinesDiffer(const std::string& path, int pair) override { to_.charsetLinesDiffer(path, pair); }

private:
    FilterReporter& to_;
    RunProgress* run_;
};

}  // namespace korvo
