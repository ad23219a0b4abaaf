// Dictionary loading: reads one main and/or one short dictionary file into
// the charset tables, the word table and its hash index, and rebuilds the
// byte classes and the codeword space; also the line readers of the
// dictionary file format shared with discovery.
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.hpp"

namespace korvo {

// A run of bytes above 32, ended by the first byte of 32 or less (a CR ending
// also skips the byte after it). False when the file ended before the end byte.
bool readTokenLine(File& file, std::string& line);
// Reads up to and including the first byte below 32, and one more after a CR.
void skipLine(File& file);
// Line 1 of a dictionary file: a decimal number (optional leading spaces and
// sign); 0 when the line holds none. The rest of the line is skipped.
std::int64_t readHeaderNumber(File& file);

// Loads the dictionaries (either path may be null; a lone short dictionary is
// loaded in the place of the main one). With chooseCharset the charset index
// is chosen from the sample's byte counts, else the current one is kept.
// Prints the loader's messages and returns false on failure.
bool loadDictionaries(const std::string* mainPath, const std::string* shortPath, bool chooseCharset);

}  // namespace korvo
