#include "archive/EntryLine.hpp"

namespace korvo {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<EntryLine> parseEntryLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '+') ++i;
    const std::size_t digits = i;
    std::int64_t size = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        size = size * 10 + (line[i++] - '0');
        if (size > kMaxTotalSize) return std::nullopt;
    }
    if (i == digits) return std::nullopt;
    // The name follows the first TAB of the line, as the writer puts it.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab + 1 == line.size()) return std::nullopt;
    return EntryLine{static_cast<std::int32_t>(size), std::string(line.substr(tab + 1))};
}

}  // namespace korvo
