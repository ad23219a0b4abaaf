#include "cli/NameInput.hpp"

#include <cstdio>
#include <unistd.h>

#include "archive/ReadLine.hpp"
#include "platform/File.hpp"
#include "platform/PrintableName.hpp"

namespace korvo {

namespace {

// A name too long is shown by its first bytes, then "...".
void refuse(const WholeLine& line, const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s%s: %s, left out\n", printable(line.text).c_str(),
                 line.end == LineStop::TooLong ? "..." : "", why);
}

}  // namespace

InputNames readNamesFromInput() {
    // Asked for on a terminal only, and on standard error: a pipe of names
    // needs no prompt, and standard output stays the run's own.
    if (::isatty(STDIN_FILENO)) {
        std::fflush(stdout);
        std::fprintf(stderr, "Enter names of files to compress, followed by blank line\n");
    }
    InputNames input;
    File stream = File::standardInput();
    for (;;) {
        const WholeLine line = readWholeLine(stream);
        if (line.end == LineStop::TooLong) {
            refuse(line, "name too long");
            input.leftOut = true;
            continue;
        }
        if (line.end != LineStop::Newline) {
            if (!line.text.empty()) {
                refuse(line, "name not ended by a line feed");
                input.leftOut = true;
            }
            break;
        }
        if (line.text.empty()) break;
        input.names.push_back(line.text);
    }
    return input;
}

}  // namespace korvo
