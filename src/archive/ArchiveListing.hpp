// The list of stored files from the header alone: one line "size TAB name"
// per entry, in body order, up to the end of the list. Nothing is decoded.
#pragma once

#include "platform/File.hpp"

namespace korvo {

// `archive` is positioned at the first entry line; returns the number of
// entries listed.
int listEntries(File& archive);

}  // namespace korvo
