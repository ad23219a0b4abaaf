// Dictionary: the tables of one dictionary load, owned by the encoder or the
// decoder that made it: the charset pairs, the chosen pair, the word table
// with its hash index, the byte classes and the codeword space. A load reads
// one main and/or one short dictionary file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.hpp"
#include "textfilter/ByteClasses.hpp"
#include "textfilter/CharsetTables.hpp"
#include "textfilter/CodewordSpace.hpp"
#include "textfilter/DictionarySource.hpp"
#include "textfilter/TextReporter.hpp"
#include "textfilter/WordHash.hpp"
#include "textfilter/WordTable.hpp"

namespace korvo {

// The files of one load between its two steps: opened, with the charset
// pair chosen, and not yet read on.
struct DictionaryFiles {
    bool useDictionary = false;
    File main;
    File shortFile;  // not open without a short dictionary
    std::string shortPath;
    std::int64_t mainLength = 0;
    std::int64_t shortLength = 0;
    std::int64_t headerNumber = 0;
};

class Dictionary {
public:
    // Loads the dictionaries for a stream coded with `options` (either source
    // may be null; a lone short dictionary is loaded in the place of the main
    // one; without OPTION_USE_DICTIONARY nothing is read). With
    // `sampleCounts` (the byte counts of detection's sample) the charset pair
    // is chosen from them, as the encoder does; without, `charsetIndex` is
    // kept, as the decoder does with the pair its stream header names.
    // Returns false on failure, after reporting it.
    bool load(const DictionarySource* mainSource, const DictionarySource* shortSource, std::int32_t options,
              const std::int32_t* sampleCounts, TextReporter& report);
    // The two steps of load(). openFiles opens the files, reads the main
    // dictionary's charset pairs and chooses the pair: what tells this load
    // from another of the same files. readWords reads the rest: the short
    // dictionary's pairs, the byte classes, the codeword space and the words.
    bool openFiles(DictionaryFiles& files, const DictionarySource* mainSource, const DictionarySource* shortSource,
                   std::int32_t options, const std::int32_t* sampleCounts, TextReporter& report);
    bool readWords(DictionaryFiles& files, std::int32_t options, TextReporter& report);

    CharsetTables charsets;
    int charsetIndex = 0;
    WordTable words;
    WordHash wordHash;
    ByteClasses classes;
    CodewordSpace space;
};

// Line 1 of a dictionary file: a decimal number (optional leading spaces and
// sign); 0 when the line holds none. The rest of the line is skipped.
std::int64_t readHeaderNumber(File& file);

}  // namespace korvo
