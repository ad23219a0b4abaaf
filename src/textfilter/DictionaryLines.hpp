// DictionaryLines: the one line reader of dictionary files, for the
// catalogue's discovery and for loading. A line ends at its first control
// byte (and, for a token line, at a space); a CR ending also skips the byte
// after it.
#pragma once

#include <string>

#include "platform/File.hpp"

namespace korvo {

enum class LineEnd {
    ControlByte,     // a byte below 32 ends the line: header numbers, sample words
    ControlOrSpace,  // a byte of 32 or less ends it: charset lines and words
};

// Reads one line into `line`, without its end. False when the file ended
// before the end byte (the bytes read so far are in `line`).
bool readDictionaryLine(File& file, std::string& line, LineEnd end);

// Reads past one line ending at a control byte.
void skipDictionaryLine(File& file);

}  // namespace korvo
