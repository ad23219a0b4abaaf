#include "filters/ClassifyFile.hpp"

#include "filters/ExecutableSignature.hpp"
#include "platform/File.hpp"
#include "textfilter/TextDetection.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo {

namespace {
const char* const kExcluded[] = {".dbf", ".mdb", ".tar", ".c", ".cpp", ".h", ".hpp", ".ps", ".hlp", ".ini", ".inf"};

// Text detection samples blocks of this many bytes, this many of them.
constexpr int kSampleBlockSize = 10240;
constexpr int kSampleBlocks = 5;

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

SegmentType classifyFile(const std::string& name, TextRun& run) {
    File file = File::open(name, "rb");
    if (!file) return SegmentType::Raw;
    return classifyFile(name, file, run);
}

namespace {

SegmentType classifyFromStart(const std::string& name, File& file, TextRun& run) {
    // Two bytes tell most files apart; more are read only for what may be
    // an ELF file, so that a short pipe is never waited on for bytes it
    // does not have.
    std::uint8_t header[kExecutableSignatureBytes];
    std::size_t length = file.read(header, 2);
    if (length == 2 && header[0] == 0x7F && header[1] == 'E') length += file.read(header + 2, sizeof header - 2);
    if (isX86Executable(header, length)) return SegmentType::X86;
    if (hasExcludedExtension(name)) return SegmentType::Raw;
    file.rewind();
    if (detectText(file, kSampleBlockSize, kSampleBlocks, run) <= 0) return SegmentType::Raw;
    return (run.detection.options & OPTION_PURE_TEXT) ? SegmentType::PureText : SegmentType::Text;
}

}  // namespace

SegmentType classifyFile(const std::string& name, File& file, TextRun& run) {
    file.rewind();
    const SegmentType type = classifyFromStart(name, file, run);
    file.rewind();
    return type;
}

}  // namespace korvo
