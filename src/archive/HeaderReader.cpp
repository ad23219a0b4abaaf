#include "archive/HeaderReader.hpp"

#include <cstdio>

#include "archive/HeaderWriter.hpp"
#include "archive/ReadLine.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {
constexpr int kDefaultHeaderLevel = 4;
}

int readIdentification(File& archive, const std::string& archiveName) {
    std::optional<std::string> first = readLine(archive);
    if (!first || first->compare(0, 7, "korvo -") != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: not a korvo file\n", archiveName.c_str());
        throw RunFailed{};
    }
    const int level = static_cast<unsigned char>(first->back()) - '0';
    return level >= 0 && level <= 9 ? level : kDefaultHeaderLevel;
}

void findBody(File& archive, const std::string& archiveName) {
    int c;
    while ((c = archive.getByte()) >= 0 && c != kHeaderEnd) {
    }
    if (c < 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "Archive %s is incomplete\n", archiveName.c_str());
        throw RunFailed{};
    }
}

std::optional<EntryLine> readEntryLine(File& archive) {
    std::optional<std::string> line = readLine(archive);
    if (!line) return std::nullopt;
    const std::size_t tab = line->find('\t');
    return EntryLine{parseEntrySize(*line), tab == std::string::npos ? std::string() : line->substr(tab + 1)};
}

}  // namespace korvo
