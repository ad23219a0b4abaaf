// printf-style formatting into a std::string, for the texts of messages.
#pragma once

#include <cstdarg>
#include <string>

namespace korvo {

[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string formattedList(const char* format, std::va_list arguments);

}  // namespace korvo
