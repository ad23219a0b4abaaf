// The program flow of korvo: the command line, creating an archive (names,
// ordering, header, coding of every file), and extracting or comparing the
// files of an existing archive, ending with the statistics line.
#pragma once

#include <string>
#include <vector>

namespace korvo {

class DictionaryCache;
struct TableMemory;

// Runs korvo with the arguments that follow the program name; returns the
// exit code. A process that runs korvo many times on the same dictionaries
// (a fuzzing harness) can give every run one `dictionaries` cache, which it
// keeps, and a provider of `tables` that keeps the model tables' blocks
// between runs; by default each run has its own cache and maps its tables.
int runKorvo(const std::vector<std::string>& arguments, DictionaryCache* dictionaries = nullptr,
             const TableMemory* tables = nullptr);

}  // namespace korvo
