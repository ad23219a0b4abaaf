// The list of stored files from the header alone: one line "size TAB name"
// per entry, in body order. Nothing is decoded.
#pragma once

#include <vector>

#include "archive/EntryLine.hpp"

namespace korvo {

// Prints the entry lines read from the header, names made printable.
void listEntries(const std::vector<EntryLine>& entries);

}  // namespace korvo
