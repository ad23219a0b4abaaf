// Reading the header of an archive: the identification line gives the level,
// the entry lines the size and name of each stored file in body order, and
// the body begins after the first byte 0x1A.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/EntryLine.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;

// Reads the identification line; it must begin with "korvo -". The level is
// its last byte as a digit, 4 when that is not a digit. Else reports that it
// is not an archive and the run fails. `announced`, when given, tells whether
// the line announces an integrity record (see IntegrityRecord).
int readIdentification(File& archive, const std::string& archiveName, ArchiveReporter& report,
                       bool* announced = nullptr);

// Reads every entry line of an existing archive, from just after the
// identification line to the 0x1A that ends the header, where it leaves the
// archive: the body begins there. A damaged line (see parseEntryLine; also a
// line longer than the line limit, one cut off by the 0x1A, or sizes that
// total 2^31 or more) is reported as damaged with its number, counting the
// entry lines from 1, and the run fails before anything is decoded; an
// archive without a 0x1A is reported as incomplete.
std::vector<EntryLine> readEntryLines(File& archive, const std::string& archiveName, ArchiveReporter& report);

// The entry lines as readEntryLines reads them, without a word: the lines
// that parse, the number of the first damaged one (0: none) and whether the
// header ends (a 0x1A was found).
struct EntryLinesRead {
    std::vector<EntryLine> entries;
    std::size_t firstBad = 0;
    bool ended = true;
};
EntryLinesRead scanEntryLines(File& archive);

}  // namespace korvo
