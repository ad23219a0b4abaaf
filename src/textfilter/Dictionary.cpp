// Dictionary loading: charset pairs with their checks, word lists, hash index,
// byte classes and codeword space.
#include "textfilter/Dictionary.hpp"

#include <cstring>

#include "platform/DecimalNumber.hpp"
#include "textfilter/DictionaryLines.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo {

// Consumes the first line, so the file must stand at its start; afterwards it stands at the first
// charset line.
std::int64_t readHeaderNumber(File& file) {
    std::string line;
    readDictionaryLine(file, line, LineEnd::ControlByte);
    return parseLeadingDecimal(line, LeadingBlanks::Spaces, std::int64_t{1} << 40);
}

namespace {

// Appends one charset line to a row of a pair, positions continuing at
// `length`; adds the line's score when `score` is given.
void readCharsetLine(File& file, std::int32_t* chars, std::int32_t* pos, std::int32_t& length, std::int64_t* score,
                     const std::int32_t* counts) {
    // Positions go on from `length`, so lines read from a second dictionary extend those of the
    // first. Position 0 is left unused, because 0 in `pos` means that the byte is not in the line.
    std::string line;
    readDictionaryLine(file, line, LineEnd::ControlOrSpace);
    int place = 0;
    for (unsigned char b : line) {
        // The rows have 256 entries, so bytes past position 255 are dropped.
        if (length > kMaxCharsetPosition) break;
        chars[length] = b;
        pos[b] = length;
        ++length;
        // Earlier letters weigh more: a byte counted 5 times adds 500 at place 0 but 485 at place
        // 3.
        if (score) *score += std::int64_t{counts[b]} * (100 - place);
        ++place;
    }
}

// Reads the six pairs; with `counts`, scores each pair by them.
void readPairs(File& file, CharsetTables& charsets, std::int64_t* scores, const std::int32_t* counts) {
    // The file holds twelve lines in fixed order, the upper-case line of each pair before its
    // lower-case one.
    for (int k = 0; k < kCharsetPairs; ++k) {
        CharsetPair& p = charsets.pair[k];
        std::int64_t* score = counts ? &scores[k] : nullptr;
        readCharsetLine(file, p.upperChar, p.upperPos, p.upperLength, score, counts);
        readCharsetLine(file, p.lowerChar, p.lowerPos, p.lowerLength, score, counts);
    }
}

// A position found in one line is used as an index into another, both between cases and between
// pairs, so the lines of pair 0 and pair `d` must all be equally long.
bool checkPairs(const CharsetTables& charsets, int d, const std::string& path, TextReporter& report) {
    const CharsetPair& p0 = charsets.pair[0];
    if (p0.upperLength != p0.lowerLength) {
        report.charsetLinesDiffer(path, 0);
        return false;
    }
    const CharsetPair& pd = charsets.pair[d];
    if (pd.upperLength != pd.lowerLength || pd.upperLength != p0.lowerLength) {
        report.charsetLinesDiffer(path, d);
        return false;
    }
    return true;
}

// Needs the final charset pairs and `charsetIndex`, and must run before the word index is
// allocated, since the index is sized by `space.capacity`.
void buildClasses(Dictionary& d, std::int32_t options, std::int64_t headerNumber) {
    const int count = d.classes.build(d.charsets, d.charsetIndex, options);
    d.space.build(d.classes, count, headerNumber);
}

void readWordList(Dictionary& d, File& file) {
    const int cs = d.charsetIndex;
    const CharsetTables& charsets = d.charsets;
    std::string line;
    for (;;) {
        if (d.words.wordCount > d.space.capacity) break;
        if (!readDictionaryLine(file, line, LineEnd::ControlOrSpace)) break;
        // Each letter of the folding pair's lower-case line is replaced by the one at the same
        // position in the transliteration pair; other bytes stay as they are.
        if (cs == kTransliterationPair) {
            for (char& c : line) {
                const int p = charsets.pair[kFoldingPair].lowerPos[static_cast<unsigned char>(c)];
                if (p > 0) c = static_cast<char>(charsets.pair[kTransliterationPair].lowerChar[p]);
            }
        }
        // A word longer than 255 bytes keeps its number like any other; the
        // table holds its length in one byte.
        const int length = static_cast<int>(line.size());
        if (!d.words.storageRoom(length)) break;
        // The word is written into storage before it is known whether it gets a slot, because the
        // hash lookup reads it from there.
        std::uint8_t* dst = d.words.nextWord();
        std::memcpy(dst, line.data(), line.size());
        dst[length] = 0;
        const std::int32_t w = d.words.wordCount;
        d.words.assign(w, length);
        // `wordCount` moves on only for a word of three or more bytes that gets a slot. After any
        // other word the next one is assigned the same number.
        if (length >= 3) {
            const std::int64_t slot = d.wordHash.freeSlotFor(d.words, dst, length);
            if (slot >= 0) {
                d.wordHash.set(slot, w);
                d.words.wordCount += 1;
            }
        }
        d.words.advance(length);
        if (d.words.wordCount > d.space.capacity) {
            d.words.wordCount = d.space.capacity;
            break;
        }
    }
}

}  // namespace

bool Dictionary::load(const DictionarySource* mainSource, const DictionarySource* shortSource, std::int32_t options,
                      const std::int32_t* sampleCounts, TextReporter& report) {
    DictionaryFiles files;
    // The order matters: openFiles leaves the main file just behind its charset lines, where
    // readWords goes on with the word list.
    return openFiles(files, mainSource, shortSource, options, sampleCounts, report) &&
           readWords(files, options, report);
}

bool Dictionary::openFiles(DictionaryFiles& files, const DictionarySource* mainSource,
                           const DictionarySource* shortSource,
                           std::int32_t options, const std::int32_t* sampleCounts, TextReporter& report) {
    words.clear();
    charsets.clear();
    if (charsetIndex < 0 || charsetIndex >= kCharsetPairs) charsetIndex = 0;
    // Without a source or the option, loading still succeeds, and readWords then builds only the
    // byte classes and the codeword space.
    files.useDictionary = (mainSource || shortSource) && (options & OPTION_USE_DICTIONARY);
    if (!files.useDictionary) return true;
    // A short dictionary given alone takes the main one's place, so the code below can count on a
    // main source.
    if (!mainSource) {
        mainSource = shortSource;
        shortSource = nullptr;
    }
    files.main = mainSource->open();
    if (!files.main) {
        report.dictionaryNotOpened(mainSource->path);
        return false;
    }
    files.mainLength = files.main.size();
    files.headerNumber = readHeaderNumber(files.main);
    std::int64_t scores[kCharsetPairs] = {};
    readPairs(files.main, charsets, scores, sampleCounts);
    // With sample counts the best-scoring pair among 0 to 4 is chosen, a tie going to the lower
    // number: scores 500, 500, 700, 0, 0 pick pair 2. Without counts the `charsetIndex` set
    // beforehand stands.
    if (sampleCounts) {
        int best = kFoldingPair;
        for (int k = kFirstOtherPair; k <= kLastOtherPair; ++k)
            if (scores[k] > scores[best]) best = k;
        // Lengths start at 1, so a value above 1 means that the transliteration pair has letters.
        if (scores[best] == 0 && charsets.pair[kTransliterationPair].lowerLength > 1) best = kTransliterationPair;
        charsetIndex = best;
    }
    if (!checkPairs(charsets, charsetIndex, mainSource->path, report)) return false;

    if (shortSource) {
        files.shortFile = shortSource->open();
        if (!files.shortFile) {
            report.dictionaryNotOpened(shortSource->path);
            return false;
        }
        files.shortLength = files.shortFile.size();
        files.shortPath = shortSource->path;
    }
    return true;
}

bool Dictionary::readWords(DictionaryFiles& files, std::int32_t options, TextReporter& report) {
    if (!files.useDictionary) {
        buildClasses(*this, options, 0);
        return true;
    }
    const bool hasShort = files.shortFile.isOpen();
    // Every word takes at most four bytes of storage per byte of its line.
    const std::int64_t storage = 4 * (files.mainLength + files.shortLength) + 1024;
    // Files of 1000 and 200 bytes ask for 4 * 1200 + 1024 = 5824 bytes. Too large a request, or
    // one that cannot be met, is no error: the dictionary goes on without words.
    if (storage > (std::int64_t{1} << 31) || !words.allocateStorage(static_cast<std::size_t>(storage))) {
        words.clear();
        buildClasses(*this, options, files.headerNumber);
        return true;
    }
    wordHash.clear();
    if (hasShort) {
        // The short file's header number is not used. Its charset lines lengthen the pairs already
        // read, so the check on equal lengths is made again.
        skipDictionaryLine(files.shortFile);
        readPairs(files.shortFile, charsets, nullptr, nullptr);
        if (!checkPairs(charsets, charsetIndex, files.shortPath, report)) return false;
    }
    buildClasses(*this, options, files.headerNumber);
    if (!words.allocateIndex(space.capacity)) return false;
    // Read first, the short list takes the lower word numbers and the main list continues after
    // it.
    if (hasShort) readWordList(*this, files.shortFile);
    readWordList(*this, files.main);
    // Must wait until both lists are read, since rewriting their words needs the pairs. Afterwards
    // foldToLower changes only 'A' to 'Z'.
    if (charsetIndex == kTransliterationPair) charsets.clear();
    return true;
}

}  // namespace korvo
