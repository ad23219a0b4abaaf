// Dictionary discovery: the catalogue of dictionary files and the sample
// index of their first words.
#include "textfilter/DictionaryCatalog.hpp"

#include <cstring>

#include "platform/DirectorySearch.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/File.hpp"
#include "textfilter/DictionaryLoader.hpp"
#include "textfilter/TextTransform.hpp"

namespace korvo {

void DictionaryCatalog::clear() {
    names.clear();
    std::memset(letters, 0, sizeof letters);
}

bool DictionaryCatalog::isShortName(const std::string& name) { return name.rfind("tvx-short-", 0) == 0; }

std::string dictionaryDirectory() {
    const TextTransform& t = textTransform();
    if (!t.directoryOverride.empty()) return t.directoryOverride;
    const std::string path = executablePath();
    if (path.empty()) return "TextFilter/";
    return directoryOf(path) + "TextFilter/";
}

void setDictionaryDirectory(const std::string& directory) {
    std::string d = directory;
    if (!d.empty() && d.back() != '/') d.push_back('/');
    textTransform().directoryOverride = d;
}

bool sampleIndexEmpty() { return textTransform().sampleIndex.empty(); }

namespace {

std::string lowerAscii(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// A discovery word: the bytes up to the first byte below 32. False at the end
// of the file (a final line without a line end is not used).
bool readSampleWord(File& file, std::string& word) {
    word.clear();
    for (;;) {
        const int c = file.getByte();
        if (c < 0) return false;
        if (c < 32) {
            if (c == 13) file.getByte();
            return true;
        }
        word.push_back(static_cast<char>(c));
    }
}

void catalogueFile(TextTransform& t, File& file, int k) {
    CharsetTables& cs = t.charsets;
    for (CharsetPair& p : cs.pair) p.clearLower();
    skipLine(file);
    std::string line;
    for (int pair = 0; pair < CHARSET_PAIRS; ++pair) {
        skipLine(file);
        readTokenLine(file, line);
        CharsetPair& p = cs.pair[pair];
        int pos = 1;
        for (unsigned char b : line) {
            if (pos > CHARSET_MAX_POSITION) break;
            p.lowerChar[pos] = b;
            p.lowerPos[b] = pos;
            t.catalog.letters[b] = true;
            ++pos;
        }
        p.lowerLength = pos;
    }
    std::int32_t id = SAMPLE_IDS_PER_ENTRY * k;
    std::string word;
    for (int n = 1; n <= SAMPLE_WORDS; ++n) {
        if (!readSampleWord(file, word)) break;
        t.sampleIndex.emplace(word, id++);
        if (n == SAMPLE_WORDS) break;
        bool hasLetter = false;
        for (unsigned char b : word)
            if (cs.pair[0].lowerPos[b] > 0) hasLetter = true;
        if (!hasLetter) continue;
        for (int other = 1; other <= 4; ++other) {
            if (cs.pair[other].lowerLength <= 1) continue;
            std::string variant = word;
            for (char& c : variant) {
                const int p = cs.pair[0].lowerPos[static_cast<unsigned char>(c)];
                if (p > 0) c = static_cast<char>(cs.pair[other].lowerChar[p]);
            }
            t.sampleIndex.emplace(variant, id++);
        }
    }
}

}  // namespace

void discoverDictionaries() {
    TextTransform& t = textTransform();
    t.catalog.clear();
    t.sampleIndex.clear();
    const std::string directory = dictionaryDirectory();
    for (const std::string& found : findFiles(directory, "tvx-*.dic")) {
        if (static_cast<int>(t.catalog.names.size()) >= MAX_CATALOG_ENTRIES) break;
        File file = File::open(directory + found, "rb");
        if (!file) continue;
        const int k = static_cast<int>(t.catalog.names.size());
        t.catalog.names.push_back(lowerAscii(found));
        catalogueFile(t, file, k);
    }
}

}  // namespace korvo
