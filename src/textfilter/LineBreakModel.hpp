// LineBreakModel: decides, for each eligible separator between two words of
// running text, whether it was a space or a line break, with adaptive counts
// per context; the decisions and the line-end kind are range coded into the
// tail of the transformed stream.
#pragma once

#include <cstdint>

#include "platform/File.hpp"

namespace korvo {

constexpr int NO_LINE_CONTEXT = -1;
// eolKind values.
constexpr int EOL_UNDECIDED = 0;
constexpr int EOL_CRLF = 1;
constexpr int EOL_LF = 2;

// Context 0..2519 of a separator between prev and next at the 1-based column,
// or NO_LINE_CONTEXT when the separator is not eligible.
int lineContext(int prev, int next, int column);

void encodeLineBreak(int context, bool isBreak);
bool decodeLineBreak(int context);
void encodeLineEndKind(int kind);
int decodeLineEndKind();

// Appends the range coder's bytes and their count (or four zero bytes when
// nothing was coded).
void writeLineBreakTail(File& output);
// Reads `length` tail bytes from the stream's current position and primes the
// decoder.
void loadTail(File& stream, std::int64_t length);

}  // namespace korvo
