// Diagnostics: every line korvo writes on standard error (errors, notices,
// the prompt for names) begins with the program's name, so that a log that
// mixes several programs' output tells whose line it is; standard output
// never carries it. Each line comes after everything standard output holds
// so far.
#pragma once

#include <cstdarg>
#include <string>

namespace korvo {

inline constexpr const char kDiagnosticPrefix[] = "korvo: ";

// Prints "korvo: " and the formatted text, a whole line (ended by '\n' in
// `format`), on standard error.
[[gnu::format(printf, 1, 2)]] void diagnostic(const char* format, ...);
[[gnu::format(printf, 1, 0)]] void diagnosticList(const char* format, std::va_list arguments);
// The same line without flushing standard output first, for when standard
// output itself failed or is closed.
void diagnosticAlone(const std::string& line);

}  // namespace korvo
