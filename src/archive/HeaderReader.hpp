// Reading the header of an archive: the identification line gives the level,
// the entry lines the size and name of each stored file in body order, and
// the body begins after the first byte 0x1A.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.hpp"

namespace korvo {

// Reads the identification line; it must begin with "korvo -". The level is
// its last byte as a digit, 4 when that is not a digit. Else reports "<a>: not
// a korvo file" and the run fails.
int readIdentification(File& archive, const std::string& archiveName);

// Reads on to the first byte 0x1A, where the body begins; an archive without
// one is reported as incomplete and the run fails.
void findBody(File& archive, const std::string& archiveName);

struct EntryLine {
    std::int32_t size;  // negative ends the list
    std::string name;   // after the first TAB; empty without one
};

// The next entry line, or none at the 0x1A that ends the header.
std::optional<EntryLine> readEntryLine(File& archive);

}  // namespace korvo
