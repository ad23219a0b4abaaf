#include "filters/ClassifyFile.hpp"

#include "filters/ExecutableSignature.hpp"
#include "platform/File.hpp"
#include "textfilter/TextTransform.hpp"

namespace korvo {

namespace {
const char* const kExcluded[] = {".dbf", ".mdb", ".tar", ".c", ".cpp", ".h", ".hpp", ".ps", ".hlp", ".ini", ".inf"};

int asciiLower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
}  // namespace

bool hasExcludedExtension(const std::string& name) {
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext;
    for (std::size_t i = dot; i < name.size(); ++i)
        ext.push_back(static_cast<char>(asciiLower(static_cast<unsigned char>(name[i]))));
    for (const char* e : kExcluded)
        if (ext == e) return true;
    return false;
}

void classifyFile(const std::string& name, CodingState& state) {
    state.segmentType = 0;
    File file = File::open(name, "rb");
    if (!file) return;
    std::uint8_t header[kExecutableSignatureBytes];
    const std::size_t length = file.read(header, sizeof header);
    if (isX86Executable(header, length)) {
        state.segmentType = 2;
        return;
    }
    if (hasExcludedExtension(name)) return;
    applyModePreset();
    if (sampleIndexEmpty()) discoverDictionaries();
    file.rewind();
    if (detectText(file, 10240, 5) > 0) state.segmentType = (textTransform().textOptions & OPTION_PURE_TEXT) ? 4 : 3;
}

TextDetectionResults lastTextDetection() {
    const TextTransform& t = textTransform();
    return {t.mainDictIndex, t.shortDictIndex, t.textOptions};
}

}  // namespace korvo
