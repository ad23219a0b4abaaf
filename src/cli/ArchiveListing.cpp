#include "cli/ArchiveListing.hpp"

#include <ctime>

#include <algorithm>
#include <cstdio>

#include "platform/Plural.hpp"
#include "platform/PrintableName.hpp"

namespace korvo {

namespace {

// One column of the long listing before the name, which always comes last
// (it alone may hold blanks). The header records a size per entry; more of
// what an archive may record of an entry (its mode, times, a hash) becomes
// more rows of this table, each with a heading and the cell of an entry.
struct Column {
    const char* heading;
    std::string (*cell)(const EntryLine& entry, EntryFacts check);
};

// The nine permission bits as "rwxr-xr-x".
std::string modeText(std::uint32_t mode) {
    std::string text = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        if ((mode & (1u << (8 - bit))) == 0) text[static_cast<std::size_t>(bit)] = '-';
    return text;
}

// A modification time in UTC, to the second: "2001-09-09 01:46:40".
std::string timeText(const FileTime& time) {
    const std::time_t seconds = static_cast<std::time_t>(time.seconds);
    std::tm parts{};
    if (!::gmtime_r(&seconds, &parts)) return std::to_string(time.seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

constexpr Column kColumns[] = {
    {"size", [](const EntryLine& entry, EntryFacts) { return std::to_string(entry.size); }},
    {"mode",
     [](const EntryLine&, EntryFacts check) {
         return check && check->metadata.permissions ? modeText(*check->metadata.permissions) : std::string("-");
     }},
    {"modified (UTC)",
     [](const EntryLine&, EntryFacts check) {
         return check && check->metadata.modified ? timeText(*check->metadata.modified) : std::string("-");
     }},
    // Whether the record holds the entry's hash, so that its bytes are
    // checked; an entry whose file changed while it was read is refused.
    {"checked",
     [](const EntryLine&, EntryFacts check) {
         return std::string(!check ? "no" : check->changed ? "changed" : "yes");
     }},
};

std::string padded(const std::string& text, std::size_t width) {
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

std::string totalLine(const std::vector<EntryLine>& entries, const ArchiveFacts& archive) {
    long long stored = 0;
    for (const EntryLine& entry : entries) stored += entry.size;
    const auto files = static_cast<long long>(entries.size());
    const long long archiveBytes = archive.archiveBytes;
    char ratio[32] = "-";
    if (stored > 0) std::snprintf(ratio, sizeof ratio, "%.3f", double(archiveBytes) / double(stored));
    char line[256];
    std::snprintf(line, sizeof line,
                  "%lld file%s, %lld byte%s stored, %lld archive byte%s, ratio %s, level %d, %s\n", files,
                  plural(files), stored, plural(stored), archiveBytes, plural(archiveBytes), ratio, archive.level,
                  archive.recorded ? "integrity record" : "no integrity record (damage cannot be detected)");
    return line;
}

}  // namespace

void listEntries(const std::vector<EntryLine>& entries) {
    for (const EntryLine& entry : entries)
        std::printf("%d\t%s\n", static_cast<int>(entry.size), printable(entry.name).c_str());
}

std::string longListing(const std::vector<EntryLine>& entries, const std::vector<EntryFacts>& checks,
                        const ArchiveFacts& archive) {
    constexpr std::size_t kCount = sizeof kColumns / sizeof kColumns[0];
    // Every column as wide as its widest cell or heading, right-aligned,
    // two blanks before the next.
    std::vector<std::vector<std::string>> cells(entries.size());
    std::size_t widths[kCount];
    for (std::size_t c = 0; c < kCount; ++c) widths[c] = std::string(kColumns[c].heading).size();
    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (std::size_t c = 0; c < kCount; ++c) {
            cells[e].push_back(kColumns[c].cell(entries[e], checks[e]));
            widths[c] = std::max(widths[c], cells[e].back().size());
        }
    }
    std::string text;
    for (std::size_t c = 0; c < kCount; ++c) text += padded(kColumns[c].heading, widths[c]) + "  ";
    text += "name\n";
    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (std::size_t c = 0; c < kCount; ++c) text += padded(cells[e][c], widths[c]) + "  ";
        text += printable(entries[e].name) + "\n";
    }
    return text + totalLine(entries, archive);
}

}  // namespace korvo
