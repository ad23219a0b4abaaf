#include "archive/ReadLine.hpp"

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

WholeLine readWholeLine(File& stream) {
    WholeLine line{{}, LineEnd::Newline};
    for (;;) {
        const int c = stream.getByte();
        if (c < 0) {
            line.end = LineEnd::EndOfStream;
            return line;
        }
        if (c == 0x1A) {
            line.end = LineEnd::Marker;
            return line;
        }
        if (c == '\n') {
            return line;
        }
        if (c == '\r') continue;
        if (line.text.size() == kMaxLineBytes) {
            line.end = LineEnd::TooLong;
            continue;
        }
        line.text.push_back(static_cast<char>(c));
    }
}

std::int32_t parseEntrySize(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    std::int64_t value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        value = value * 10 + (line[i++] - '0');
        if (value > INT32_MAX) return -1;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace korvo
