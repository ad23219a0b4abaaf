#include "cli/NameInput.hpp"

#include <cstdio>
#include <unistd.h>

#include "archive/ReadLine.hpp"
#include "cli/Diagnostic.hpp"
#include "cli/SystemError.hpp"
#include "platform/File.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// A name too long is shown by its first bytes, then "...".
void refuse(const WholeLine& line, const char* why) {
    diagnostic("%s%s: %s, left out\n", printable(line.text).c_str(),
                 line.end == LineStop::TooLong ? "..." : "", why);
}

// Why the system would read `name` as another name, or nullptr: it ends at
// a NUL byte, and a carriage return is dropped when a header is read.
const char* misreadCause(const std::string& name) {
    if (name.find('\0') != std::string::npos) return "name holds a NUL byte";
    if (name.find('\r') != std::string::npos) return "name holds a carriage return";
    return nullptr;
}

}  // namespace

InputNames readNamesFromInput() {
    // Asked for on a terminal only, and on standard error: a pipe of names
    // needs no prompt, and standard output stays the run's own.
    if (::isatty(STDIN_FILENO)) {
        diagnostic("Enter names of files to compress, followed by blank line\n");
    }
    InputNames input;
    File stream = File::standardInput();
    for (;;) {
        const WholeLine line = readWholeLine(stream, CarriageReturns::EndLineFeedOnly);
        if (line.end == LineStop::TooLong) {
            refuse(line, "name too long");
            input.leftOut = true;
            continue;
        }
        if (line.end == LineStop::EndOfStream && stream.readFailed()) {
            reportSystemError("standard input");
            throw RunFailed{};
        }
        if (line.end != LineStop::Newline) {
            if (!line.text.empty()) {
                refuse(line, "name not ended by a line feed");
                input.leftOut = true;
            }
            break;
        }
        if (line.text.empty()) break;
        if (const char* cause = misreadCause(line.text)) {
            refuse(line, cause);
            input.leftOut = true;
            continue;
        }
        input.names.push_back(line.text);
    }
    return input;
}

}  // namespace korvo
