/*
 * Prints entry lines until none can be read, a size is negative or the sum of sizes passes
 * INT32_MAX.
 */
#include "archive/ArchiveListing.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "archive/HeaderReader.hpp"
#include "platform/PrintableName.hpp"

namespace korvo {

int listEntries(File& archive) {
    int entries = 0;
    std::int64_t total = 0;
    while (const std::optional<EntryLine> entry = readEntryLine(archive)) {
        total += entry->size;
        // The sum is 64 bits wide, so it can pass 2147483647 without wrapping; the entry that
        // takes it there is neither printed nor counted.
        if (entry->size < 0 || total > INT32_MAX) break;
        std::printf("%d\t%s\n", static_cast<int>(entry->size), printable(entry->name).c_str());
        ++entries;
    }
    return entries;
}

}  // namespace korvo
