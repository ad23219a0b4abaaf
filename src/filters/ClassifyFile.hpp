// classifyFile: chooses the transform of a file to be archived and stores it
// as the coding state's segmentType: 2 for x86 programs (files that begin
// with "MZ", and little-endian ELF files for x86 and x86-64), 3 or 4
// for files the text detection accepts, 0 for everything else (including
// files whose extension keeps them from text detection).
#pragma once

#include <string>

#include "model/CodingState.hpp"

namespace korvo {

void classifyFile(const std::string& name, CodingState& state);

// True when the name's extension (from its last '.') is one that keeps a
// file from text detection; only ASCII letters are compared without case.
bool hasExcludedExtension(const std::string& name);

// The detection results that order the files of a new archive: the main and
// short dictionary indices and the option word of the most recent text
// detection (0 before the first one).
struct TextDetectionResults {
    int mainDictIndex;
    int shortDictIndex;
    int textOptions;
};
TextDetectionResults lastTextDetection();

}  // namespace korvo
