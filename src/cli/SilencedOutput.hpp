// Standard output sent to /dev/null for a while (--quiet, and the body of a
// --test run), given back afterwards, so that only errors (standard error)
// are seen. The descriptor is swapped, so every part of the program that
// prints falls silent alike.
#pragma once

namespace korvo {

class SilencedOutput {
public:
    SilencedOutput() = default;
    ~SilencedOutput() { restore(); }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

    void silence();
    void restore();

private:
    int saved_ = -1;
};

}  // namespace korvo
