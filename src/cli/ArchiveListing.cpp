#include "cli/ArchiveListing.hpp"

#include <cstdio>

#include "platform/PrintableName.hpp"

namespace korvo {

void listEntries(const std::vector<EntryLine>& entries) {
    for (const EntryLine& entry : entries)
        std::printf("%d\t%s\n", static_cast<int>(entry.size), printable(entry.name).c_str());
}

}  // namespace korvo
