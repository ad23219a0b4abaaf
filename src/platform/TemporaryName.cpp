/*
 * Builds temporary names in the directory of the final file.
 */
#include "platform/TemporaryName.hpp"

namespace korvo {

namespace {
const std::string kSuffix = ".korvo-";
}  // namespace

std::string temporaryStem(const std::string& leaf) {
    // At most 255 - 7 - 6 = 242 bytes of the leaf are kept; shorter leaves stay whole.
    return leaf.substr(0, kNameMax - kSuffix.size() - kTemporaryLetters) + kSuffix;
}

std::string temporaryPattern(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "out/a" is split after the slash and gives "out/a.korvo-XXXXXX".
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, start) + temporaryStem(path.substr(start)) + std::string(kTemporaryLetters, 'X');
}

}  // namespace korvo
