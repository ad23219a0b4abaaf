// Dictionary discovery: the catalogue of dictionary files and the sample
// index of their first words.
#include "textfilter/DictionaryCatalog.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/File.hpp"
#include "textfilter/DictionaryLines.hpp"
#include "textfilter/DictionaryName.hpp"

namespace korvo {

std::string defaultDictionaryDirectory() {
    const std::string path = executablePath();
    if (path.empty()) return "TextFilter/";
    return directoryOf(path) + "TextFilter/";
}

namespace {

std::string lowerAscii(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// Uses the caller's lower-case rows as working space, cleared for each file so that letters of the
// previous one don't linger. The word loop depends on the rows filled just before it.
void catalogueFile(DictionaryCatalog& catalog, CharsetTables& cs, File& file, int k) {
    for (CharsetPair& p : cs.pair) p.clearLower();
    skipDictionaryLine(file);
    std::string line;
    for (int pair = 0; pair < kCharsetPairs; ++pair) {
        skipDictionaryLine(file);
        readDictionaryLine(file, line, LineEnd::ControlOrSpace);
        CharsetPair& p = cs.pair[pair];
        // Positions start at 1, so that 0 in lowerPos can mean that a byte is not in the row.
        int pos = 1;
        for (unsigned char b : line) {
            if (pos > kMaxCharsetPosition) break;
            p.lowerChar[pos] = b;
            p.lowerPos[b] = pos;
            catalog.letters[b] = true;
            ++pos;
        }
        // One more than the number of letters: three letters give 4 and an empty line gives 1,
        // which the variant loop below takes as a missing pair.
        p.lowerLength = pos;
    }
    // Entry 2 starts at id 3000, and dividing an id by 1500 gives back its entry. Raising
    // kSampleWords or the number of variants must keep an entry below 1500 ids, or it runs into
    // the next one's.
    std::int32_t id = kSampleIdsPerEntry * k;
    std::string word;
    const CharsetPair& folding = cs.pair[kFoldingPair];
    for (int n = 1; n <= kSampleWords; ++n) {
        // A final line without a line end is not used.
        if (!readDictionaryLine(file, word, LineEnd::ControlByte)) break;
        catalog.sampleIndex.emplace(word, id++);
        // The last sampled word is entered without variants.
        if (n == kSampleWords) break;
        bool hasLetter = false;
        for (unsigned char b : word)
            if (folding.lowerPos[b] > 0) hasLetter = true;
        // Without a letter of the folding row, every variant would equal the word itself.
        if (!hasLetter) continue;
        for (int other = kFirstOtherPair; other <= kLastOtherPair; ++other) {
            if (cs.pair[other].lowerLength <= 1) continue;
            std::string variant = word;
            for (char& c : variant) {
                // Swaps each letter for the one at the same position in the other pair; bytes
                // outside the folding row are kept.
                const int p = folding.lowerPos[static_cast<unsigned char>(c)];
                if (p > 0) c = static_cast<char>(cs.pair[other].lowerChar[p]);
            }
            catalog.sampleIndex.emplace(variant, id++);
        }
    }
}

}  // namespace

void DictionaryCatalog::discover(const std::string& directory, CharsetTables& charsets) {
    names.clear();
    for (bool& letter : letters) letter = false;
    sampleIndex.clear();
    for (const std::string& found : findFiles(directory, std::string(kDictionaryPattern))) {
        if (static_cast<int>(names.size()) >= kMaxCatalogEntries) break;
        File file = File::open(directory + found, "rb");
        if (!file) continue;
        // The index is taken after the file has opened, so a file that can't be opened leaves no
        // gap between names and sample ids. The file is opened by its name as found, and only the
        // listed name is lower-cased.
        const int k = static_cast<int>(names.size());
        names.push_back(lowerAscii(found));
        catalogueFile(*this, charsets, file, k);
    }
}

}  // namespace korvo
