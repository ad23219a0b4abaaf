/*
 * Splits a path at its slashes and joins the parts that count; ".." is kept like any other name.
 */
#include "platform/PlainPath.hpp"

namespace korvo {

std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "a/" the last round starts at the very end, finds an empty part and drops it.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string plainPath(const std::string& path) {
    // Several leading slashes become one: "//a/" gives "/a", while "." gives the empty string.
    std::string plain = !path.empty() && path[0] == '/' ? "/" : "";
    bool first = true;
    for (const std::string& part : pathComponents(path)) {
        if (!first) plain += '/';
        plain += part;
        first = false;
    }
    return plain;
}

}  // namespace korvo
