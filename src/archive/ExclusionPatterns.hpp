// The inputs a new archive leaves out on purpose: shell patterns (fnmatch,
// '*' matching '/' too) tried on an input's stored path and on each of its
// components, so that "*.o" leaves out "src/a.o" and "build" every path
// through a directory of that name. Empty and "." components count for
// nothing in the path and in the pattern, so "src/*.o" leaves out
// "./src/a.o" too. An excluded directory is not walked.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korvo {

class ExclusionPatterns {
public:
    ExclusionPatterns() = default;
    explicit ExclusionPatterns(std::vector<std::string> patterns);

    // True when a pattern matches `storedPath` whole or one of its
    // components.
    bool excludes(const std::string& storedPath) const;

private:
    std::vector<std::string> patterns_;
    std::vector<std::string> plainPatterns_;  // each pattern however it was spelt
};

}  // namespace korvo
