// Text decoder: turns a transformed stream back into the bytes of the file.
// The stream header and the line-break tail are read first; then each step
// consumes one item of the body and appends the characters it yields to the
// output buffer. A space is held back until the next character is known, so
// that the line-break model can say whether it was a line break.
#pragma once

#include <cstdint>

#include "platform/File.hpp"

namespace korvo {

// Reads the header and the tail of the stream that starts at offset 0 of
// `source`, loads the dictionaries and prepares the body; header, tail and
// tail length are added to `bytesRead` at once. False when the stream cannot
// be decoded (a corrupt header also sets abortText).
bool readStreamHeader(File& source, std::int64_t& bytesRead);
// Consumes one body item; requires a lookahead byte.
void decodeStep();
// Appends one character (0..255), or with -1 releases a held space.
void emitChar(int ch);

// The next byte of the file decoded from the stream in `source` (a seekable
// file holding the whole stream from offset 0), or -1 when the stream is
// exhausted. Body bytes taken are added to `bytesRead`.
int decodeNextByte(File& source, std::int64_t& bytesRead);

}  // namespace korvo
