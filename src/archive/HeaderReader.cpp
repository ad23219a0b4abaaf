#include "archive/HeaderReader.hpp"

#include <cstdio>

#include "archive/HeaderWriter.hpp"
#include "archive/ReadLine.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

constexpr int kDefaultHeaderLevel = 4;

[[noreturn]] void failArchive(const std::string& archiveName, const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "Archive %s %s\n", printable(archiveName).c_str(), what.c_str());
    throw RunFailed{};
}

}  // namespace

int readIdentification(File& archive, const std::string& archiveName) {
    std::optional<std::string> first = readLine(archive);
    if (!first || first->compare(0, 7, "korvo -") != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: not a korvo file\n", printable(archiveName).c_str());
        throw RunFailed{};
    }
    const int level = static_cast<unsigned char>(first->back()) - '0';
    return level >= 0 && level <= 9 ? level : kDefaultHeaderLevel;
}

std::vector<EntryLine> readEntryLines(File& archive, const std::string& archiveName) {
    std::vector<EntryLine> entries;
    std::int64_t total = 0;
    std::size_t lines = 0;
    std::size_t firstBad = 0;  // none
    for (;;) {
        const WholeLine line = readWholeLine(archive);
        if (line.end == LineStop::Marker && line.text.empty()) break;
        // Without a 0x1A the archive is incomplete, whatever its lines hold.
        if (line.end == LineStop::EndOfStream) failArchive(archiveName, "is incomplete");
        ++lines;
        std::optional<EntryLine> entry;
        if (line.end == LineStop::Newline) entry = parseEntryLine(line.text);
        if (entry) total += entry->size;
        if (!entry || total > kMaxTotalSize) {
            if (firstBad == 0) firstBad = lines;
        } else {
            entries.push_back(std::move(*entry));
        }
        if (line.end == LineStop::Marker) break;
    }
    if (firstBad != 0) failArchive(archiveName, "is damaged: bad entry line " + std::to_string(firstBad));
    return entries;
}

}  // namespace korvo
