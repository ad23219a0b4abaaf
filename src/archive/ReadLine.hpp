// readLine: the line reader of archive headers and of names on standard
// input. A line ends at a line feed; carriage returns are dropped (names on
// standard input keep those not right before the line feed); at most
// 511 bytes are kept (the byte after them ends the line and is lost); a line
// cut off by the byte 0x1A or by the end of the stream is no line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.hpp"

namespace korvo {

constexpr std::size_t kMaxLineBytes = 511;
// The byte that ends an archive's header (and cuts off any line before it).
constexpr int kHeaderEnd = 0x1A;

std::optional<std::string> readLine(File& stream);

// How readWholeLine ended.
enum class LineStop {
    Newline,      // a line feed: a complete line
    TooLong,      // more than kMaxLineBytes bytes: read on to its line feed, kept only in part
    Marker,       // the byte 0x1A came before a line feed
    EndOfStream,  // the stream ended before a line feed
};

struct WholeLine {
    std::string text;  // at most kMaxLineBytes bytes, carriage returns as CarriageReturns says
    LineStop end;
};

// What readWholeLine does with a carriage return.
enum class CarriageReturns {
    Dropped,          // wherever it is (archive headers)
    EndLineFeedOnly,  // dropped right before the line feed only, kept elsewhere (names on standard input)
};

// Reads one line whole: a line longer than the limit is never split into a
// second line, and the caller learns why a line is not complete.
WholeLine readWholeLine(File& stream, CarriageReturns returns = CarriageReturns::Dropped);

// The size of an entry line: its leading decimal number (leading white space
// and one sign allowed, 0 without digits); a value outside 32 bits counts as
// negative, which ends the list of entries.
std::int32_t parseEntrySize(const std::string& line);

}  // namespace korvo
