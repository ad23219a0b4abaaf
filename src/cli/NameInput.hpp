// The names of a new archive read from standard input, one per line, after a
// prompt, up to an empty line or the end of the input.
#pragma once

#include <string>
#include <vector>

namespace korvo {

std::vector<std::string> readNamesFromInput();

}  // namespace korvo
