/*
 * Formats in two passes, the first measuring and the second writing, so the length need not be
 * known beforehand.
 */
#include "platform/FormattedText.hpp"

#include <cstdio>

namespace korvo {

std::string formatted(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formattedList(format, arguments);
    va_end(arguments);
    return text;
}

std::string formattedList(const char* format, std::va_list arguments) {
    std::va_list again;
    // The measuring pass uses up `arguments`, so the copy for the second pass is made before it.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string text;
    if (length > 0) {
        // vsnprintf also writes a closing NUL: three characters need four bytes, and the last is
        // cut off again.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

}  // namespace korvo
