// The program flow of korvo: the command line, creating an archive (names,
// ordering, header, coding of every file), and extracting or comparing the
// files of an existing archive, ending with the statistics line.
#pragma once

#include <string>
#include <vector>

namespace korvo {

class DictionaryCache;

// Runs korvo with the arguments that follow the program name; returns the
// exit code. A process that runs korvo many times on the same dictionaries
// (a fuzzing harness) can give every run one `dictionaries` cache, which it
// keeps; by default each run has its own.
int runKorvo(const std::vector<std::string>& arguments, DictionaryCache* dictionaries = nullptr);

}  // namespace korvo
