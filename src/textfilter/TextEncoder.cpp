// Text encoder: stream header, dictionary load, body, tail and the length
// back-patch.
#include "textfilter/TextEncoder.hpp"

#include <string>

#include "textfilter/Dictionary.hpp"
#include "textfilter/DictionaryName.hpp"
#include "textfilter/LineBreakModel.hpp"
#include "textfilter/OptionBytes.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/WordEncoder.hpp"

namespace korvo {

namespace {

// The catalogue name of a chosen dictionary, or none when the choice cannot
// be used: no dictionary in the options, no tag, an index outside the
// catalogue, or a name too short for its tag.
const std::string* chosenName(const TextRun& run, std::int32_t options, std::int32_t index, std::int32_t tagLength,
                              bool isShort) {
    if (!(options & OPTION_USE_DICTIONARY) || tagLength <= 0) return nullptr;
    if (index < 0 || index >= static_cast<std::int32_t>(run.catalog().names.size())) return nullptr;
    const std::string& name = run.catalog().names[static_cast<std::size_t>(index)];
    // The tag, its start offset and the suffix must all fit in the name, because putTag later
    // indexes the name without a check of its own.
    if (static_cast<std::size_t>(tagLength) + tagStart(isShort) + kDictionarySuffix.size() > name.size()) return nullptr;
    return &name;
}

// A null name is allowed only with length 0: the length byte is still written, and the loop never
// touches the name.
void putTag(File& output, const std::string* name, bool isShort, std::int32_t length) {
    output.putByte(length);
    for (std::int32_t i = 0; i < length; ++i)
        output.putByte(static_cast<unsigned char>((*name)[tagStart(isShort) + static_cast<std::size_t>(i)]));
}

}  // namespace

void TextEncoder::encode(File& input, File& output, std::int32_t inputSize) {
    const TextDetection& detection = run_.detection;
    std::int32_t options = detection.options;
    const std::string* mainName =
        chosenName(run_, options, detection.mainDictIndex, detection.mainTagLength, false);
    const std::string* shortName =
        chosenName(run_, options, detection.shortDictIndex, detection.shortTagLength, true);
    const std::int32_t mainTagLength = mainName ? detection.mainTagLength : 0;
    const std::int32_t shortTagLength = shortName ? detection.shortTagLength : 0;
    const DictionarySource mainSource = mainName ? run_.dictionarySource(*mainName) : DictionarySource{};
    const DictionarySource shortSource = shortName ? run_.dictionarySource(*shortName) : DictionarySource{};

    LineBreakModel lines;
    const std::int64_t start = output.tell();
    for (;;) {
        // Holds the place of the length field, filled in after the tail. The early return on a
        // failed load leaves it 0.
        output.writeBigEndian32(0);
        // Runs before the option bytes are made, so that the header, the load and the body all see
        // the same options. It is repeated on each pass because a restart brings in changed ones.
        options = applyConsistencyRule(options);
        const OptionBytes bytes = encodeOptionBytes(options);
        output.putByte(bytes.first);
        output.putByte(bytes.second);
        const DictionaryLoad load = run_.dictionaries().load(mainName ? &mainSource : nullptr,
                                                           shortName ? &shortSource : nullptr, options,
                                                           detection.sampleByteCounts, 0, report_);
        // Comes before the check for failure, so the run takes over the charset tables even from a
        // load that did not succeed.
        run_.loadEnded(load.dictionary->charsets);
        if (!load.loaded) return;
        const Dictionary& dictionary = *load.dictionary;
        // The charset index and both tags are in the header only under this option. The short tag
        // goes first, and a dictionary not chosen still takes one byte, a zero length.
        if (options & OPTION_USE_DICTIONARY) {
            output.putByte(dictionary.charsetIndex);
            putTag(output, shortName, true, shortTagLength);
            putTag(output, mainName, false, mainTagLength);
        }
        // The model is declared outside the loop because the tail is written from it afterwards,
        // so each pass has to start it anew.
        lines.startEncoding();
        WordEncoder body(options, dictionary, lines, input, output, inputSize);
        if (body.encodeBody(run_.corruptStreamMet())) break;
        // The body gave up on these options. Its narrowed set replaces them, and both files go
        // back to where they began, so the next pass writes header and body over the abandoned
        // ones.
        options = body.options();
        output.seek(start);
        input.rewind();
    }
    lines.writeTail(output);
    const std::int64_t end = output.tell();
    output.seek(start);
    output.writeBigEndian32(static_cast<std::uint32_t>(end));
    // Leaves the output after the tail, so that whatever is written next does not land on the
    // body.
    output.seek(end);
}

}  // namespace korvo
