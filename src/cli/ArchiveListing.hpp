// The list of stored files from the header alone, in body order; nothing is
// decoded. The short form is for scripts: one line "size TAB name" per
// entry. The long form (--list --long) is for people: a table of what the
// archive records of each entry, under a heading, then a total line with
// the count of files, the bytes stored, the archive's bytes, their ratio
// and the level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/EntryLine.hpp"
#include "archive/IntegrityRecord.hpp"

namespace korvo {

// Prints the entry lines read from the header, names made printable.
void listEntries(const std::vector<EntryLine>& entries);

// The whole archive as the long listing tells it.
struct ArchiveFacts {
    std::int64_t archiveBytes = 0;
    int level = 0;
    bool recorded = false;  // the archive carries an integrity record
};

// What the integrity record holds of one listed entry; null for an archive
// without a record.
using EntryFacts = const EntryCheck*;

// The long listing's lines, each ended by a line feed; `checks` holds one
// element per entry (all null without a record).
std::string longListing(const std::vector<EntryLine>& entries, const std::vector<EntryFacts>& checks,
                        const ArchiveFacts& archive);

}  // namespace korvo
