/*
 * Reads header and name lines byte by byte and takes the size from an entry line. readLine gives
 * up on an unfinished line, while readWholeLine returns what it has together with the reason it
 * stopped.
 */
#include "archive/ReadLine.hpp"

#include "platform/DecimalNumber.hpp"

namespace korvo {

std::optional<std::string> readLine(File& stream) {
    std::string line;
    for (;;) {
        const int c = stream.getByte();
        if (c < 0 || c == kHeaderEnd) return std::nullopt;
        if (c == '\n') return line;
        if (c == '\r') continue;
        // Reached by the 512th byte kept; a line feed there has already ended the line normally.
        if (line.size() == kMaxLineBytes) return line;
        line.push_back(static_cast<char>(c));
    }
}

WholeLine readWholeLine(File& stream, CarriageReturns returns) {
    WholeLine line{{}, LineStop::Newline};
    const auto keep = [&line](int c) {
        // TooLong stays set up to the line feed, but the marker or the end of the stream replaces
        // it.
        if (line.text.size() == kMaxLineBytes) line.end = LineStop::TooLong;
        else line.text.push_back(static_cast<char>(c));
    };
    // A carriage return not yet known to end the line.
    bool heldReturn = false;
    for (;;) {
        const int c = stream.getByte();
        if (c == '\n') return line;
        // Another byte followed, so the held return belongs to the text: "a\r\r\n" yields "a\r".
        if (heldReturn) keep('\r');
        heldReturn = false;
        if (c < 0) {
            line.end = LineStop::EndOfStream;
            return line;
        }
        if (c == kHeaderEnd) {
            line.end = LineStop::Marker;
            return line;
        }
        if (c == '\r') {
            heldReturn = returns == CarriageReturns::EndLineFeedOnly;
            continue;
        }
        keep(c);
    }
}

std::int32_t parseEntrySize(const std::string& line) {
    constexpr std::int64_t kLimit = INT32_MAX;
    const std::int64_t value = parseLeadingDecimal(line, LeadingBlanks::WhiteSpace, kLimit + 1);
    // 2147483647 is accepted; 2147483648 and -2147483648 both give -1.
    if (value > kLimit || value < -kLimit) return -1;
    return static_cast<std::int32_t>(value);
}

}  // namespace korvo
