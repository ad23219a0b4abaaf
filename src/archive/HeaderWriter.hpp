// The header of a new archive: the identification line with the level
// character, one entry line per file ("size TAB name", CR LF), then the byte
// 0x1A that ends the header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;

constexpr int kHeaderEnd = 0x1A;

// "korvo -<level>\r\n".
void writeIdentification(File& archive, char levelChar);

// True when the entry line of `name` with `size` can be read back as it was
// written: no line feed, carriage return or 0x1A in the name, and the line
// within the reader's 511 bytes.
bool storableName(const std::string& name, std::int64_t size);

// Writes the entry line of one file ("size TAB stored name") and adds its
// size to `total`. When the sizes reach 2 GB in sum the error line
// "-1\tError: over 2 GB" is written instead (no 0x1A follows, so the archive
// reads as incomplete), the reporter told, and the run fails.
void writeHeaderLine(File& archive, const std::string& storedName, std::int64_t size, std::int64_t& total,
                     ArchiveReporter& report);

}  // namespace korvo
