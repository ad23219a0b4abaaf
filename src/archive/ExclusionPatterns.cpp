/*
 * Tries each pattern on the stored path in its given and its plain spelling, then on the path's
 * components one at a time, and stops at the first match.
 */
#include "archive/ExclusionPatterns.hpp"

#include <fnmatch.h>

#include "platform/PlainPath.hpp"

namespace korvo {

namespace {

bool matches(const std::string& pattern, const std::string& text) {
    return ::fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

}  // namespace

ExclusionPatterns::ExclusionPatterns(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {
    // Keeps index i of both lists on the same pattern, which excludes() relies on.
    for (const std::string& pattern : patterns_) plainPatterns_.push_back(plainPath(pattern));
}

bool ExclusionPatterns::excludes(const std::string& storedPath) const {
    const std::string plain = plainPath(storedPath);
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::string& pattern = patterns_[i];
        if (matches(pattern, storedPath) || matches(plainPatterns_[i], plain)) return true;
        std::size_t start = 0;
        // For "src/a.o" this tries "src" and "a.o"; start is then 8, past the size of 7, and the
        // loop ends.
        while (start <= storedPath.size()) {
            std::size_t end = storedPath.find('/', start);
            if (end == std::string::npos) end = storedPath.size();
            if (end > start && matches(pattern, storedPath.substr(start, end - start))) return true;
            start = end + 1;
        }
    }
    return false;
}

}  // namespace korvo
