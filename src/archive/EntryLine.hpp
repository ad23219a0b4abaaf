// One entry line of an archive header: the size of a stored file, a TAB and
// its name. The reader accepts what the writer writes and the little the
// format leaves open (blanks before the size, a '+'); anything else marks the
// archive as damaged, so that a bad line is reported before anything is
// extracted instead of silently ending the list of entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvo {

// The largest size of one entry and of all entries together.
constexpr std::int64_t kMaxTotalSize = INT32_MAX;

struct EntryLine {
    std::int32_t size;
    std::string name;
};

// The entry of `line`, or nothing when the line is damaged: no digits, a
// negative size, a size above kMaxTotalSize, no TAB, or an empty name.
std::optional<EntryLine> parseEntryLine(std::string_view line);

}  // namespace korvo
