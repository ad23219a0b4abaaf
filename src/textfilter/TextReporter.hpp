// TextReporter: what the text transform has to say while it codes, told to
// whoever runs it (the command line prints it). The transform itself never
// prints.
#pragma once

#include <string>

namespace korvo {

// Where a damaged stream showed itself.
enum class CorruptPart {
    Stream,          // the header, the body or the lengths
    LineBreakTail,   // the range-coded tail ran out
};

class TextReporter {
public:
    // A transformed stream that no encoder wrote; decoding it stops.
    virtual void corruptStream(CorruptPart part) = 0;
    // A four-byte codeword whose last byte is not an ending byte; decoding
    // goes on with the word it names.
    virtual void codewordNotEnded() = 0;
    // A dictionary file that cannot be opened.
    virtual void dictionaryNotOpened(const std::string& path) = 0;
    // A charset pair of the file at `path` whose lines differ in length
    // (pair 0), or whose lines differ from pair 0's (any other pair).
    virtual void charsetLinesDiffer(const std::string& path, int pair) = 0;

protected:
    ~TextReporter() = default;
};

}  // namespace korvo
