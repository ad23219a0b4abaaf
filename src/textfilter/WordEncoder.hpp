// WordEncoder: writes the body of one attempt at a transformed stream. Runs
// of letters become words, their capitals become flag bytes, dictionary
// words become codewords of one to four bytes, bytes with a meaning of their
// own are escaped, eligible line breaks go to the line-break model and
// stretches of binary data are copied unchanged.
#pragma once

#include <cstdint>

#include "platform/File.hpp"
#include "textfilter/Dictionary.hpp"
#include "textfilter/LineBreakModel.hpp"

namespace korvo {

constexpr int kWordBufferSize = 1024;
// A longer run of letters is cut into words of this many.
constexpr int kMaxCollectedWord = 1023;

// The case of a collected word.
enum class Capitals { Lower, FirstUpper, AllUpper };

class WordEncoder {
public:
    WordEncoder(std::int32_t options, const Dictionary& dictionary, LineBreakModel& lines, File& input, File& output,
                std::int32_t inputSize);

    // Writes the body; with `stopped` it stops after the first character.
    // False when a character broke the assumption of UTF-8 input: the caller
    // starts over with options() (OPTION_UTF8 cleared).
    bool encodeBody(bool stopped);
    std::int32_t options() const { return options_; }

    // The input reader: the next character after the line-feed space rule
    // and UTF-8 folding, or -1 at the end of the input (or on a restart).
    int readChar();
    // Characters delivered so far by the reader, minus one.
    int charIndex() const { return charIndex_; }

    // Writes one collected word with its case flag.
    void encodeWord(const std::uint8_t* word, int length, Capitals capitals);

private:
    int readInput();
    int requestRestart();
    void put(int b) { output_.putByte(b); }
    std::int32_t findWord(const std::uint8_t* bytes, int length) const;
    void flushWord();
    void append(int ch);
    void writeLiteral(const std::uint8_t* letters, int count);
    void writeCodeword(std::int32_t wordNumber);
    int handleChar(int ch);
    int handleBinary(int ch);
    int handleEscape(int ch);
    int handleLower(int ch);
    int handleUpper(int ch);
    int handleOther(int ch);
    int handleSeparator(int ch, int n);
    void writePunctuation(int ch, int n);

    std::int32_t options_;
    const Dictionary& dictionary_;
    LineBreakModel& lines_;
    File& input_;
    File& output_;
    const std::int32_t inputSize_;
    bool inputEnded_ = false;
    bool restartRequested_ = false;

    // The input reader.
    int pushback_ = 0;
    int lastChar_ = 0;
    int charIndex_ = -1;

    // The word being collected and the byte before it.
    std::uint8_t wordBuffer_[kWordBufferSize] = {};
    int wordLength_ = 0;
    Capitals capitals_ = Capitals::Lower;
    int prev_ = 0;

    // Line structure and binary runs.
    int lineStart_ = 0;
    bool lineModelStale_ = true;
    int binaryCountdown_ = 0;
    int binaryRunLength_ = 32;
    int binaryRunCount_ = 0;
};

// The bytes of the codeword of a word number (1-based) in the dictionary's
// codeword space: their count (at most 4), 0 for a number it cannot hold.
int codewordBytes(const Dictionary& dictionary, std::int32_t wordNumber, std::uint8_t* bytes);

}  // namespace korvo
