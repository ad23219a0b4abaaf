#include "cli/Diagnostic.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/FormattedText.hpp"

namespace korvo {

void diagnostic(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    diagnosticList(format, arguments);
    va_end(arguments);
}

void diagnosticList(const char* format, std::va_list arguments) {
    std::fflush(stdout);
    diagnosticAlone(formattedList(format, arguments));
}

void diagnosticAlone(const std::string& line) {
    // The prefix and the text leave in one write, so that lines of runs
    // sharing standard error never interleave within a line.
    const std::string whole = kDiagnosticPrefix + line;
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

}  // namespace korvo
