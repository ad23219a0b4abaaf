// Word encoder: writes the body of the transformed stream. Runs of letters
// become words, their capitals become flag bytes, dictionary words become
// codewords of one to four bytes, bytes with a meaning of their own are
// escaped, eligible line breaks go to the line-break model and stretches of
// binary data are copied unchanged.
#pragma once

#include <cstdint>

#include "platform/File.hpp"

namespace korvo {

// Character classes of the encoder and the decoder.
// A text character never starts or extends a binary run.
bool isTextCharacter(int ch);

// The input reader: the next character after the line-feed space rule and
// UTF-8 folding, or -1 at the end of the input.
int readChar();

void encodeBody(File& input, File& output, std::int32_t inputSize);
// Writes one collected word with its case flag (capState 0 lower, 1 first
// upper, 2 all upper).
void encodeWord(const std::uint8_t* word, int length, int capState);
void writeLiteral(const std::uint8_t* letters, int count);
void writeCodeword(std::int32_t wordNumber);
// The bytes of the codeword of a word number (1-based), for inspection; the
// count of bytes written to `bytes` (at most 4).
int codewordBytes(std::int32_t wordNumber, std::uint8_t* bytes);

}  // namespace korvo
