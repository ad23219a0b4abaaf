// DictionaryCatalog and SampleIndex: the dictionaries found in the
// dictionary directory, the letters their lower-case charset lines hold, and
// the first words of every file (with their spellings in the other charset
// pairs) by which detection recognises a text's language.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvo {

constexpr int MAX_CATALOG_ENTRIES = 255;
// Catalogue entry k owns the sample slot ids SAMPLE_IDS_PER_ENTRY * k ...
constexpr std::int32_t SAMPLE_IDS_PER_ENTRY = 1500;
constexpr int SAMPLE_WORDS = 250;

struct DictionaryCatalog {
    // Lower-cased file names (no directory), in enumeration order.
    std::vector<std::string> names;
    // Flags for every byte of a lower-case charset line of any entry.
    bool letters[256] = {};

    void clear();
    // Short dictionaries are named "tvx-short-" + tag + ".dic".
    static bool isShortName(const std::string& name);
};

// Word -> slot ids; a word may have several.
using SampleIndex = std::multimap<std::string, std::int32_t>;

// The dictionary directory: the executable's directory + "TextFilter/", or
// "TextFilter/" when the executable's path cannot be obtained. Tests may set
// another directory; an empty string restores the default.
std::string dictionaryDirectory();
void setDictionaryDirectory(const std::string& directory);

// Builds the catalogue and the sample index from the dictionary directory.
void discoverDictionaries();
bool sampleIndexEmpty();

}  // namespace korvo
