// The program flow of korvo: the command line, creating an archive (names,
// ordering, header, coding of every file), and extracting or comparing the
// files of an existing archive, ending with the statistics line.
#pragma once

#include <string>
#include <vector>

namespace korvo {

// Runs korvo with the arguments that follow the program name; returns the
// exit code.
int runKorvo(const std::vector<std::string>& arguments);

}  // namespace korvo
