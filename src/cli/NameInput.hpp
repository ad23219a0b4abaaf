// The names of a new archive read from standard input, one per line (after a
// prompt on standard error when standard input is a terminal), up to an
// empty line or the end of the input. A line longer than the line limit, or
// one cut off by the byte 0x1A or the end of the input, is reported and left
// out whole: it is never split or taken in part. Names can instead end with
// NUL bytes (as `find -print0` writes them): every other byte then belongs
// to the name, the last one needs no NUL after it, an empty one is passed
// over, and there is no prompt.
#pragma once

#include <string>
#include <vector>

namespace korvo {

struct InputNames {
    std::vector<std::string> names;
    bool leftOut = false;  // a line was refused
};

enum class NameEnd { LineFeed, Nul };

InputNames readNamesFromInput(NameEnd end = NameEnd::LineFeed);

}  // namespace korvo
