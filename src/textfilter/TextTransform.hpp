// TextTransform: the one process-wide object of the text transform. It holds
// the option word and the detection results, the dictionary catalogue and
// the loaded dictionary tables, and the state of the word encoder, the
// decoder and the line-break model for the stream being coded. Including
// this header gives the whole public interface of the text transform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.hpp"
#include "textfilter/ByteClasses.hpp"
#include "textfilter/CharsetTables.hpp"
#include "textfilter/CodewordSpace.hpp"
#include "textfilter/DictionaryCatalog.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/TextRangeCoder.hpp"
#include "textfilter/WordHash.hpp"
#include "textfilter/WordTable.hpp"

namespace korvo {

constexpr int LINE_CONTEXTS = 2520;
constexpr int WORD_BUFFER_SIZE = 1024;
constexpr int MAX_COLLECTED_WORD = 1023;
constexpr int OUTPUT_BUFFER_SIZE = 4096;

struct TextTransform {
    TextTransform();

    // Option word, mode and detection results.
    std::int32_t textOptions = 0;
    int textMode = TEXT_MODE;
    std::int32_t shorterWordBase = 4;
    std::int32_t mainDictIndex = 0;
    std::int32_t shortDictIndex = 0;
    std::int32_t previousShortDictIndex = -1;
    std::int32_t mainTagLength = 0;
    std::int32_t shortTagLength = 0;
    std::int32_t sampleByteCounts[256] = {};

    // Dictionaries.
    DictionaryCatalog catalog;
    SampleIndex sampleIndex;
    CharsetTables charsets;
    int charsetIndex = 0;
    WordTable words;
    WordHash wordHash;
    ByteClasses classes;
    CodewordSpace space;

    // State shared by the word encoder and the decoder.
    bool restartRequested = false;
    bool lineModelStale = true;
    int binaryCountdown = 0;
    int binaryRunLength = 32;
    int binaryRunCount = 0;
    int charIndex = -1;
    int lineStart = 0;
    int codedSymbols = 0;
    int lastChar = 0;
    int pushback = 0;
    int eolKind = 0;
    std::int32_t spaceCounts[LINE_CONTEXTS];
    std::int32_t breakCounts[LINE_CONTEXTS];
    TextRangeCoder rangeCoder;
    bool rangeCoderReported = false;
    // 0 not started, 1 decoding, 2 finished.
    int decoderState = 0;

    // Word encoder.
    File* input = nullptr;
    File* output = nullptr;
    std::int32_t inputSize = 0;
    bool inputEnded = false;
    std::uint8_t wordBuffer[WORD_BUFFER_SIZE] = {};
    int wordLength = 0;
    int capState = 0;
    int prev = 0;

    // Decoder.
    File* source = nullptr;
    std::int64_t* sourceCount = nullptr;
    int lookahead = -1;
    std::int64_t bodyLength = 0;
    std::int64_t bodyTaken = 0;
    bool firstUpperPending = false;
    bool upperRun = false;
    int heldSeparator = -1;
    int prevChar = 0;
    std::uint8_t outputBuffer[OUTPUT_BUFFER_SIZE] = {};
    int outputFill = 0;
    int outputRead = 0;

    // A dictionary directory set by tests; empty for the default.
    std::string directoryOverride;
};

TextTransform& textTransform();

// Set on any corrupt stream met by the decoder; never cleared by the
// transform itself. The driver ends the run with exit code 1 when it is set.
extern bool abortText;
// Set when a complete stream cannot be decoded because its dictionary cannot
// be loaded: that file comes out wrong, the later ones are unaffected. The
// driver ends the run with exit code 1 when it is set.
extern bool textDecodeFailed;

// Sets every line-break count to 1.
void resetLineCounts();

}  // namespace korvo

#include "textfilter/DictionaryLoader.hpp"
#include "textfilter/LineBreakModel.hpp"
#include "textfilter/TextDecoder.hpp"
#include "textfilter/TextDetection.hpp"
#include "textfilter/TextEncoder.hpp"
#include "textfilter/WordEncoder.hpp"
