// Dictionary loading: charset pairs with their checks, word lists, hash index,
// byte classes and codeword space.
#include "textfilter/DictionaryLoader.hpp"

#include <cstdio>
#include <cstring>

#include "textfilter/TextTransform.hpp"

namespace korvo {

// Returns false when the file ends before an end byte, with the bytes so far in `line`. After a CR
// one more byte is read and dropped, which takes a CR LF pair as one line end.
bool readTokenLine(File& file, std::string& line) {
    line.clear();
    for (;;) {
        const int c = file.getByte();
        if (c < 0) return false;
        if (c <= 32) {
            if (c == 13) file.getByte();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

// Spaces do not end the line here, unlike in readTokenLine, so a line with several words is passed
// over as a whole.
void skipLine(File& file) {
    for (;;) {
        const int c = file.getByte();
        if (c < 0) return;
        if (c < 32) {
            if (c == 13) file.getByte();
            return;
        }
    }
}

// Takes the number from the start of the line and ignores what follows: "  -120 abc" gives -120,
// and a line without digits gives 0.
std::int64_t readHeaderNumber(File& file) {
    std::string line;
    for (;;) {
        const int c = file.getByte();
        if (c < 0) break;
        if (c < 32) {
            if (c == 13) file.getByte();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    std::int64_t n = 0;
    // Once n reaches 2^40 further digits are passed over without being added, so a long run of
    // digits can't overflow the 64-bit value.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (n < (std::int64_t{1} << 40)) n = n * 10 + (line[i] - '0');
    return negative ? -n : n;
}

namespace {

// Appends one charset line to a row of a pair, positions continuing at
// `length`; adds the line's score when `score` is given.
void readCharsetLine(File& file, std::int32_t* chars, std::int32_t* pos, std::int32_t& length, std::int64_t* score,
                     const std::int32_t* counts) {
    std::string line;
    readTokenLine(file, line);
    int place = 0;
    for (unsigned char b : line) {
        // Stops at the last position of the row. The rest of the line is already consumed, so the
        // next read begins on the next line.
        if (length > CHARSET_MAX_POSITION) break;
        chars[length] = b;
        // For a repeated byte the later position replaces the earlier one, though both places in
        // `chars` are filled.
        pos[b] = length;
        ++length;
        // A letter's sample count is weighted by its place in this line: 100 for the first, 99 for
        // the second. A count of 20 at place 10 adds 1800.
        if (score) *score += std::int64_t{counts[b]} * (100 - place);
        ++place;
    }
}

// Reads the upper and then the lower line of each pair, into one score per pair. With null
// `scores` the counts are not touched, which is how the short dictionary extends the rows without
// a new choice.
void readPairs(File& file, CharsetTables& charsets, std::int64_t* scores, const std::int32_t* counts) {
    for (int k = 0; k < CHARSET_PAIRS; ++k) {
        CharsetPair& p = charsets.pair[k];
        readCharsetLine(file, p.upperChar, p.upperPos, p.upperLength, scores ? &scores[k] : nullptr, counts);
        readCharsetLine(file, p.lowerChar, p.lowerPos, p.lowerLength, scores ? &scores[k] : nullptr, counts);
    }
}

// readWordList exchanges letters by position, which needs rows of equal length. The chosen pair is
// therefore held against pair 0 as well as against itself.
bool checkPairs(const CharsetTables& charsets, int d, const std::string& path) {
    const CharsetPair& p0 = charsets.pair[0];
    if (p0.upperLength != p0.lowerLength) {
        std::printf("Bad the first charset in %s (the 2nd and the 3rd line length are different)\n", path.c_str());
        return false;
    }
    const CharsetPair& pd = charsets.pair[d];
    if (pd.upperLength != pd.lowerLength || pd.upperLength != p0.lowerLength) {
        std::printf("Bad the second charset in %s (the %dth and the %dth line length are different)\n", path.c_str(),
                    2 * d + 2, 2 * d + 3);
        return false;
    }
    return true;
}

// space.build reads the flags that classes.build sets, so the two calls can't change places.
void buildClasses(TextTransform& t, std::int64_t headerNumber) {
    const int count = t.classes.build(t.charsets, t.charsetIndex, t.textOptions);
    t.space.build(t.classes, count, headerNumber);
}

// Adds one file's words behind those already in the table. It ends at the end of the file, when
// storage runs out or when the codeword space is full.
void readWordList(TextTransform& t, File& file) {
    const int cs = t.charsetIndex;
    const CharsetTables& charsets = t.charsets;
    std::string line;
    for (;;) {
        if (t.words.wordCount > t.space.capacity) break;
        line.clear();
        bool ended = false;
        for (;;) {
            const int c = file.getByte();
            if (c < 0) break;
            if (c <= 32) {
                if (c == 13) file.getByte();
                ended = true;
                break;
            }
            int b = c;
            // With pair 5, letters of pair 0's lower row are replaced while reading by those at
            // the same position in pair 5. Position 0 stands for a byte outside the row, which is
            // kept.
            if (cs == 5 && charsets.pair[0].lowerPos[b] > 0) b = charsets.pair[5].lowerChar[charsets.pair[0].lowerPos[b]];
            line.push_back(static_cast<char>(b));
        }
        // The file ended inside a word, or right after the last line end; what was read is not
        // entered.
        if (!ended) break;
        // A word longer than 255 bytes keeps its number like any other; the
        // table holds its length in one byte.
        const int length = static_cast<int>(line.size());
        if (!t.words.storageRoom(length)) break;
        std::uint8_t* dst = t.words.nextWord();
        std::memcpy(dst, line.data(), line.size());
        dst[length] = 0;
        const std::int32_t w = t.words.wordCount;
        // Writes entry w ahead of the decision to keep it. A word under 3 bytes, or one with no
        // slot from freeSlotFor, doesn't raise wordCount, so the following word is assigned to the
        // same number.
        t.words.assign(w, length);
        if (length >= 3) {
            const std::int64_t slot = t.wordHash.freeSlotFor(t.words, dst, length);
            if (slot >= 0) {
                t.wordHash.set(slot, w);
                t.words.wordCount += 1;
            }
        }
        t.words.advance(length);
        // Reached when the word just counted exceeds the capacity; the count is cut back so that
        // each number has a codeword.
        if (t.words.wordCount > t.space.capacity) {
            t.words.wordCount = t.space.capacity;
            break;
        }
    }
}

}  // namespace

// Fills the tables of the object that textTransform() returns and reads its options, charset index
// and sample counts from there. It returns false when a file can't be opened, a charset check
// fails or the index can't be allocated.
bool loadDictionaries(const std::string* mainPath, const std::string* shortPath, bool chooseCharset) {
    TextTransform& t = textTransform();
    t.words.clear();
    t.wordHash.clear();
    // The charset lines are appended to the rows, so a second load without this would add to the
    // first one's letters.
    t.charsets.clear();
    // The index selects a pair in every path below, including the one without a dictionary, so a
    // value out of range falls back to 0.
    if (t.charsetIndex < 0 || t.charsetIndex >= CHARSET_PAIRS) t.charsetIndex = 0;
    if ((!mainPath && !shortPath) || !(t.textOptions & OPTION_USE_DICTIONARY)) {
        buildClasses(t, 0);
        return true;
    }
    // A lone short dictionary takes the main one's part: its header number is used and its scores
    // can choose the pair.
    if (!mainPath) {
        mainPath = shortPath;
        shortPath = nullptr;
    }
    File mainFile = File::open(*mainPath, "rb");
    if (!mainFile) {
        std::printf("Can't open dictionary %s\n", mainPath->c_str());
        return false;
    }
    const std::int64_t mainLength = mainFile.size();
    const std::int64_t headerNumber = readHeaderNumber(mainFile);
    std::int64_t scores[CHARSET_PAIRS] = {};
    // The scores are computed in any case but matter only when chooseCharset is set; otherwise the
    // index already in place is kept.
    readPairs(mainFile, t.charsets, scores, t.sampleByteCounts);
    if (chooseCharset) {
        // Ties go to the lower pair: with 300, 450, 450, 0, 0 pair 1 is chosen. Pair 5 does not
        // compete by score and is used when the best of the others is 0 and its lower row has
        // letters.
        int best = 0;
        for (int k = 1; k <= 4; ++k)
            if (scores[k] > scores[best]) best = k;
        if (scores[best] == 0 && t.charsets.pair[5].lowerLength > 1) best = 5;
        t.charsetIndex = best;
    }
    if (!checkPairs(t.charsets, t.charsetIndex, *mainPath)) return false;

    File shortFile;
    std::int64_t shortLength = 0;
    if (shortPath) {
        shortFile = File::open(*shortPath, "rb");
        if (!shortFile) {
            std::printf("Can't open dictionary %s\n", shortPath->c_str());
            return false;
        }
        // The size is needed before any word is read, since one block of storage serves both
        // files.
        shortLength = shortFile.size();
    }
    // Every word takes at most four bytes of storage per byte of its line.
    const std::int64_t storage = 4 * (mainLength + shortLength) + 1024;
    // Too large a request or a failed allocation is no error: the load returns true with an empty
    // word table, and the short file's charset lines are not read.
    if (storage > (std::int64_t{1} << 31) || !t.words.allocateStorage(static_cast<std::size_t>(storage))) {
        t.words.clear();
        buildClasses(t, headerNumber);
        return true;
    }
    if (shortPath) {
        skipLine(shortFile);
        readPairs(shortFile, t.charsets, nullptr, t.sampleByteCounts);
        // Checked a second time because the short file has lengthened the rows.
        if (!checkPairs(t.charsets, t.charsetIndex, *shortPath)) return false;
    }
    // Comes after the last charset line and before allocateIndex, which takes the capacity worked
    // out here.
    buildClasses(t, headerNumber);
    if (!t.words.allocateIndex(t.space.capacity)) return false;
    // Reading the short file first gives its words the lower numbers.
    if (shortPath) readWordList(t, shortFile);
    readWordList(t, mainFile);
    // Both word lists need the rows for their replacements, so they can be emptied no earlier than
    // this.
    if (t.charsetIndex == 5) t.charsets.clear();
    return true;
}

}  // namespace korvo
