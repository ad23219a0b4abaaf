// The directory extraction and comparison work in (--directory): entered
// after the archive has been opened, left when the run ends, so that a run
// inside a longer-lived process leaves the working directory as it was.
#pragma once

#include <string>

namespace korvo {

class WorkingDirectory {
public:
    WorkingDirectory() = default;
    ~WorkingDirectory() { leave(); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    // False (errno set) when `directory` cannot be entered.
    bool enter(const std::string& directory);
    void leave();

private:
    int previous_ = -1;
};

}  // namespace korvo
