/*
 * Escapes names for display byte by byte; ESC, 0x1B, becomes \033 from its bit groups 0, 3 and 3.
 */
#include "platform/PrintableName.hpp"

namespace korvo {

std::string printable(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            shown.push_back('\\');
            shown.push_back(static_cast<char>('0' + (byte >> 6)));
            shown.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
            shown.push_back(static_cast<char>('0' + (byte & 7)));
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

}  // namespace korvo
