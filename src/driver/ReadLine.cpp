/*
 * Collects bytes up to a line feed and leaves out carriage returns; end of input or byte 0x1A
 * gives nullopt, even after a partial line.
 */
#include "driver/ReadLine.hpp"

namespace korvo {

std::optional<std::string> readLine(File& stream) {
    std::string line;
    for (;;) {
        const int c = stream.getByte();
        if (c < 0 || c == 0x1A) return std::nullopt;
        if (c == '\n') return line;
        if (c == '\r') continue;
        if (line.size() == kMaxLineBytes) return line;
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace korvo
