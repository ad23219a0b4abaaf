// classifyFile: chooses the transform of a file to be archived: x86 for
// programs (files that begin with "MZ", and little-endian ELF files for x86
// and x86-64), text or pure text for files the text detection accepts, raw
// for everything else (including files whose extension keeps them from text
// detection, and files that cannot be opened).
#pragma once

#include <string>

#include "model/SegmentType.hpp"
#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

// Text detection leaves its choices in run.detection; a file that skips it
// leaves the previous detection's choices there.
SegmentType classifyFile(const std::string& name, TextRun& run);

// The same for the file `name` already open in `file`, read from its start
// and left at its start.
SegmentType classifyFile(const std::string& name, File& file, TextRun& run);

// True when the name's extension (from its last '.') is one that keeps a
// file from text detection; only ASCII letters are compared without case.
bool hasExcludedExtension(const std::string& name);

}  // namespace korvo
