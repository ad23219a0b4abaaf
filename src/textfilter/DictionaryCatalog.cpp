// Dictionary discovery: the catalogue of dictionary files and the sample
// index of their first words.
#include "textfilter/DictionaryCatalog.hpp"

#include <algorithm>
#include <utility>

#include "platform/File.hpp"
#include "textfilter/DictionaryLines.hpp"
#include "textfilter/DictionaryName.hpp"

namespace korvo {

namespace {

// Reads one open dictionary from its first line: the header line, then two lines per charset pair,
// of which the second is the lower-case one, then the sample words. The pairs are cleared first,
// so no letters of the previous file take part in folding this one's words.
void catalogueFile(DictionaryCatalog& catalog, CharsetTables& cs, File& file, int k) {
    for (CharsetPair& p : cs.pair) p.clearLower();
    skipDictionaryLine(file);
    std::string line;
    for (int pair = 0; pair < kCharsetPairs; ++pair) {
        skipDictionaryLine(file);
        readDictionaryLine(file, line, LineEnd::ControlOrSpace);
        CharsetPair& p = cs.pair[pair];
        // Positions start at 1, so that 0 can mean "not in the line". A line "abc" fills positions
        // 1 to 3 and leaves lowerLength at 4; an empty line leaves it at 1.
        int pos = 1;
        for (unsigned char b : line) {
            if (pos > kMaxCharsetPosition) break;
            p.lowerChar[pos] = b;
            p.lowerPos[b] = pos;
            catalog.letters[b] = true;
            ++pos;
        }
        p.lowerLength = pos;
    }
    std::int32_t id = kSampleIdsPerEntry * k;
    std::string word;
    const CharsetPair& folding = cs.pair[kFoldingPair];
    for (int n = 1; n <= kSampleWords; ++n) {
        // A final line without a line end is not used.
        if (!readDictionaryLine(file, word, LineEnd::ControlByte)) break;
        // The multimap keeps duplicates, so a word shared by several dictionaries holds a slot of
        // each. An empty line also counts as a word and takes an id.
        catalog.sampleIndex.emplace(word, id++);
        if (n == kSampleWords) break;
        bool hasLetter = false;
        for (unsigned char b : word)
            if (folding.lowerPos[b] > 0) hasLetter = true;
        // A word without a letter of the folding pair would be spelled the same in the other
        // pairs, so it gets no variants.
        if (!hasLetter) continue;
        for (int other = kFirstOtherPair; other <= kLastOtherPair; ++other) {
            if (cs.pair[other].lowerLength <= 1) continue;
            std::string variant = word;
            for (char& c : variant) {
                const int p = folding.lowerPos[static_cast<unsigned char>(c)];
                // Letters correspond by position: the letter at position 5 of the folding pair
                // becomes the one at position 5 of the other pair.
                if (p > 0) c = static_cast<char>(cs.pair[other].lowerChar[p]);
            }
            catalog.sampleIndex.emplace(variant, id++);
        }
    }
}

}  // namespace

void DictionaryCatalog::discover(const DictionarySet& set, CharsetTables& charsets) {
    names.clear();
    for (bool& letter : letters) letter = false;
    sampleIndex.clear();
    // The built-in names and the directory's others, in the byte order of
    // their names.
    std::vector<std::pair<std::string, DictionarySource>> listed;
    for (const BuiltInDictionary& d : set.builtIn)
        listed.emplace_back(std::string(d.name), DictionarySource{std::string(d.name), &d});
    for (std::string& found : set.directoryFiles()) {
        // Built before `found` is moved from on the next line.
        DictionarySource source{set.directory + found, nullptr};
        listed.emplace_back(std::move(found), std::move(source));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, source] : listed) {
        if (static_cast<int>(names.size()) >= kMaxCatalogEntries) break;
        File file = source.open();
        if (!file) continue;
        // The next free index, so a file that cannot be opened leaves no gap. If the second of
        // three fails, the third becomes entry 1 with sample ids from 1500, and names[k] still
        // matches the ids.
        const int k = static_cast<int>(names.size());
        names.push_back(catalogueName(name));
        catalogueFile(*this, charsets, file, k);
    }
}

}  // namespace korvo
