#include "cli/Diagnostic.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace korvo {

void diagnostic(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    diagnosticList(format, arguments);
    va_end(arguments);
}

void diagnosticList(const char* format, std::va_list arguments) {
    std::fflush(stdout);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        line.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    diagnosticAlone(line);
}

void diagnosticAlone(const std::string& line) {
    // The prefix and the text leave in one write, so that lines of runs
    // sharing standard error never interleave within a line.
    const std::string whole = kDiagnosticPrefix + line;
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

}  // namespace korvo
