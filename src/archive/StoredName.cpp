#include "archive/StoredName.hpp"

namespace korvo {

StoredName storedNameFor(const std::string& given) {
    std::size_t start = 0;
    // Everything up to and including the last ".." component goes.
    for (std::size_t begin = 0; begin <= given.size();) {
        std::size_t end = given.find('/', begin);
        if (end == std::string::npos) end = given.size();
        if (end - begin == 2 && given.compare(begin, 2, "..") == 0) start = end;
        begin = end + 1;
    }
    while (start < given.size() && given[start] == '/') ++start;
    return StoredName{given.substr(start), start > 0};
}

}  // namespace korvo
