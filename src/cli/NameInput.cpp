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

[[noreturn]] void inputFailed() {
    reportSystemError("standard input");
    throw RunFailed{};
}

// Names ended by NUL bytes, up to the end of the input; a byte the header
// cannot hold is left to the check of every input.
InputNames readNulEndedNames(File& stream) {
    InputNames input;
    WholeLine name{{}, LineStop::Newline};
    bool tooLong = false;
    for (;;) {
        const int c = stream.getByte();
        if (c != EOF && c != 0) {
            if (name.text.size() < kMaxLineBytes) name.text.push_back(static_cast<char>(c));
            else tooLong = true;
            continue;
        }
        if (c == EOF && stream.readFailed()) inputFailed();
        if (tooLong) {
            name.end = LineStop::TooLong;
            refuse(name, "name too long");
            input.leftOut = true;
        } else if (!name.text.empty()) {
            input.names.push_back(name.text);
        }
        if (c == EOF) return input;
        name.text.clear();
        tooLong = false;
    }
}

}  // namespace

InputNames readNamesFromInput(NameEnd end) {
    File stream = File::standardInput();
    if (end == NameEnd::Nul) return readNulEndedNames(stream);
    // Asked for on a terminal only, and on standard error: a pipe of names
    // needs no prompt, and standard output stays the run's own.
    if (::isatty(STDIN_FILENO)) {
        diagnostic("Enter names of files to compress, followed by blank line\n");
    }
    InputNames input;
    for (;;) {
        const WholeLine line = readWholeLine(stream, CarriageReturns::EndLineFeedOnly);
        if (line.end == LineStop::TooLong) {
            refuse(line, "name too long");
            input.leftOut = true;
            continue;
        }
        if (line.end == LineStop::EndOfStream && stream.readFailed()) inputFailed();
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
