// Text encoder driver: stream header, dictionary load, body, tail and the
// length back-patch.
#include "textfilter/TextEncoder.hpp"

#include <string>

#include "textfilter/TextTransform.hpp"

namespace korvo {

int optionByte1(std::int32_t options, int mode) {
    int b = mode & 3;
    if (options & OPTION_LF_SPACE_SWAP) b |= 0x04;
    if (options & OPTION_PURE_TEXT) b |= 0x08;
    if (options & OPTION_WORD_SURROROUNDING_MODELING) b |= 0x10;
    if (options & OPTION_EOL_CODING) b |= 0x20;
    if (options & OPTION_USE_DICTIONARY) b |= 0x40;
    if (options & OPTION_NGRAMS) b |= 0x80;
    return b;
}

int optionByte2(std::int32_t options) {
    int b = 0;
    if (options & OPTION_UTF8) b |= 0x10;
    if (options & OPTION_CAPITAL_CONVERSION) b |= 0x20;
    if (options & OPTION_DNA_QUARTER_BYTE) b |= 0x40;
    if (options & OPTION_RECORD_INTERLEAVING) b |= 0x80;
    return b;
}

namespace {

void putBigEndian(File& output, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) output.putByte(static_cast<int>((value >> shift) & 0xFF));
}

void putTag(File& output, const std::string& name, std::size_t prefix, std::int32_t length) {
    output.putByte(length);
    for (std::int32_t i = 0; i < length; ++i) output.putByte(static_cast<unsigned char>(name[prefix + static_cast<std::size_t>(i)]));
}

// The catalogue name of an entry, or none when the index is out of range.
const std::string* catalogueName(const TextTransform& t, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(t.catalog.names.size())) return nullptr;
    return &t.catalog.names[static_cast<std::size_t>(index)];
}

}  // namespace

void encodeText(File& input, File& output, std::int32_t inputSize) {
    TextTransform& t = textTransform();
    t.pushback = 0;
    t.charsetIndex = 0;
    t.lastChar = 0;
    const std::string directory = dictionaryDirectory();
    std::string mainPath, shortPath;
    const std::string* mainName = nullptr;
    const std::string* shortName = nullptr;
    if ((t.textOptions & OPTION_USE_DICTIONARY) && t.mainTagLength > 0 && (mainName = catalogueName(t, t.mainDictIndex)) &&
        static_cast<std::size_t>(t.mainTagLength) + 8 <= mainName->size()) {
        mainPath = directory + *mainName;
    } else {
        t.mainTagLength = 0;
        mainName = nullptr;
    }
    if ((t.textOptions & OPTION_USE_DICTIONARY) && t.shortTagLength > 0 &&
        (shortName = catalogueName(t, t.shortDictIndex)) &&
        static_cast<std::size_t>(t.shortTagLength) + 14 <= shortName->size()) {
        shortPath = directory + *shortName;
    } else {
        t.shortTagLength = 0;
        shortName = nullptr;
    }
    const std::int64_t start = output.tell();
    for (;;) {
        putBigEndian(output, 0);
        t.textOptions = applyConsistencyRule(t.textOptions);
        // The encoder always codes in mode 3.
        output.putByte(optionByte1(t.textOptions, TEXT_MODE));
        output.putByte(optionByte2(t.textOptions));
        if (!loadDictionaries(mainName ? &mainPath : nullptr, shortName ? &shortPath : nullptr, true)) return;
        if (t.textOptions & OPTION_USE_DICTIONARY) {
            output.putByte(t.charsetIndex);
            putTag(output, shortName ? *shortName : std::string(), 10, t.shortTagLength);
            putTag(output, mainName ? *mainName : std::string(), 4, t.mainTagLength);
        }
        t.codedSymbols = 0;
        resetLineCounts();
        t.rangeCoder.resetEncoder();
        encodeBody(input, output, inputSize);
        if (!t.restartRequested) break;
        t.restartRequested = false;
        output.seek(start);
        input.rewind();
        t.pushback = 0;
        t.lastChar = 0;
    }
    writeLineBreakTail(output);
    const std::int64_t end = output.tell();
    output.seek(start);
    putBigEndian(output, static_cast<std::uint32_t>(end));
    output.seek(end);
}

}  // namespace korvo
