// DictionaryCatalog: the dictionaries of a run (built in or found in the
// dictionary directory, in the byte order of their names), the
// letters their lower-case charset lines hold, and the sample index: the
// first words of every file (with their spellings in the other charset
// pairs) by which detection recognises a text's language.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "textfilter/CharsetTables.hpp"
#include "textfilter/DictionarySet.hpp"

namespace korvo {

constexpr int kMaxCatalogEntries = 255;
// Catalogue entry k owns the sample slot ids kSampleIdsPerEntry * k ...
constexpr std::int32_t kSampleIdsPerEntry = 1500;
constexpr int kSampleWords = 250;

// Word -> slot ids; a word may have several.
using SampleIndex = std::multimap<std::string, std::int32_t>;

struct DictionaryCatalog {
    // Lower-cased file names (no directory), in enumeration order.
    std::vector<std::string> names;
    // Flags for every byte of a lower-case charset line of any entry.
    bool letters[256] = {};
    SampleIndex sampleIndex;

    // Builds the catalogue from the dictionaries of `set`. Reading a file's
    // charset lines goes through the lower-case lines of `charsets`: the last
    // file's stay there.
    void discover(const DictionarySet& set, CharsetTables& charsets);
};

}  // namespace korvo
