#include "archive/ExclusionPatterns.hpp"

#include <fnmatch.h>

#include "platform/PlainPath.hpp"

namespace korvo {

namespace {

bool matches(const std::string& pattern, const std::string& text) {
    return ::fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

}  // namespace

bool ExclusionPatterns::excludes(const std::string& storedPath) const {
    const std::string plain = plainPath(storedPath);
    for (const std::string& pattern : patterns_) {
        if (matches(pattern, storedPath) || matches(plainPath(pattern), plain)) return true;
        std::size_t start = 0;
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
